/*
 * Checks signature verification against signatures made by minisign itself. One test edits a good
 * signature text line by line and expects a fixed message for each fault, another feeds trusted
 * comments straight to check_signed_version, and a third goes through an Update with its
 * configuration. The last signs random files, changes some and compares our verdict with
 * minisign's for each. Since checks hold views, the strings they look at must stay alive until the
 * verdict is taken.
 */
#include "hoptane/update_signature.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "hoptane/minisign.hpp"
#include "peer.hpp"
#include "temp_dir.hpp"

namespace hoptane {
namespace {

using peer::MinisignPeer;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Keys and signatures enter a check as Base64 around the whole minisign text, so edits are made on
// the plain text and wrapped afterwards.
std::string b64(std::string_view text) { return core::base64_encode(text, core::kBase64Standard); }

// The message of a verification, or "verified".
std::string verdict(const SignatureCheck& check, std::string_view bytes) {
  auto result = verify_signature(check, bytes_of(bytes));
  return result ? "verified" : write_updater_error(result.error());
}

// Replaces line `index` (from 0) of a text.
std::string with_line(std::string text, std::size_t index, std::string_view line) {
  // Each round moves start past one line break, so index 2 skips two lines. The text must have
  // that many lines, since a failed find would wrap start to 0. The line break itself stays; on a
  // last line without one the length is cut to what is left.
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  return text.replace(start, text.find('\n', start) - start, line);
}
std::string line_of(const std::string& text, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  // The break is left out, so the result can be decoded as Base64 or passed to with_line directly.
  return text.substr(start, text.find('\n', start) - start);
}

constexpr std::string_view kMismatch =
    "The update was signed for version v1.4.2 but the update endpoint announced version 1.4.3. The endpoint response "
    "may have been tampered with to force installing a different release.";
constexpr std::string_view kInvalidEncoding = "Invalid encoding in minisign data";

TEST(UpdateSignature, MinisignSignaturesVerifyAndEveryFaultHasItsText) {
  core::testing::TempDir scratch;
  MinisignPeer key(scratch), other(scratch, "other");
  const std::string installer = "MZ installer bytes \x01\x02\x03";
  const std::string signature = key.sign(installer, "timestamp:1700000000\tfile:setup.exe\tversion:v1.4.2");
  // A check holds views: the texts it sees live here.
  const std::string pubkey = key.pubkey(), other_pubkey = other.pubkey(), signature_b64 = b64(signature);
  // The first case shows that this check passes unchanged. Others are copies of it altered by
  // with(), so a different verdict comes from the alteration.
  const SignatureCheck good{.pubkey = pubkey, .signature = signature_b64, .version = "1.4.2"};
  auto with = [&](auto change) {
    SignatureCheck check = good;
    change(check);
    return check;
  };
  // Legacy signatures accepted, `text` (which must outlive the check) as the signature.
  auto legacy_allowed = [&](const std::string& text) {
    return with([&](auto& c) {
      c.signature = text;
      c.allow_legacy_signatures = true;
    });
  };
  std::string changed = installer;
  changed[3] ^= 1;
  // The edit makes the comment name v1.4.3 while 1.4.2 is announced, yet the expected fault is the
  // failed signature: the comment is verified before its version is compared.
  const std::string edited_comment = b64(with_line(signature, 2, "trusted comment: timestamp:1700000000\tfile:setup.exe\tversion:v1.4.3"));
  // The comment's own signature is all that holds what the version check
  // does not read: each edit keeps the announced version.
  const auto comment_edited = [&](std::string_view comment) {
    return b64(with_line(signature, 2, "trusted comment: " + std::string(comment)));
  };
  const std::string edited_timestamp = comment_edited("timestamp:1700000001\tfile:setup.exe\tversion:v1.4.2");
  const std::string edited_file = comment_edited("timestamp:1700000000\tfile:other.exe\tversion:v1.4.2");
  const std::string field_added =
      comment_edited("timestamp:1700000000\tfile:setup.exe\tversion:v1.4.2\tnote:x");
  // The 17 characters of `trusted comment: ` are cut off, as sign takes the comment without that
  // prefix. File and comment are those of the first signature, so the signing mode is what
  // differs.
  const std::string legacy_same_comment = key.sign(installer, line_of(signature, 2).substr(17), true);
  const std::string legacy_same_comment_b64 = b64(legacy_same_comment);
  const std::string legacy_edited_timestamp = b64(with_line(
      legacy_same_comment, 2, "trusted comment: timestamp:1700000001\tfile:setup.exe\tversion:v1.4.2"));
  // The legacy signature of the same file and comment under the prehashed
  // one's comment signature, which covers other signature bytes.
  const std::string global_of_other_bytes = b64(with_line(legacy_same_comment, 3, line_of(signature, 3)));
  const std::string legacy = b64(key.sign(installer, "version:1.4.2", true));
  // The signature with the bytes of its Base64 line `index` changed.
  const auto bytes_changed = [&](std::size_t index, auto change) {
    // Changed after decoding and encoded again, so the Base64 stays valid and the fault lies in
    // the bytes.
    auto raw = core::base64_decode(line_of(signature, index), core::kBase64Standard).value();
    change(raw);
    return b64(with_line(signature, index, core::base64_encode(raw, core::kBase64Standard)));
  };
  // The first two bytes name the algorithm, so this makes an unknown one, which has a message of
  // its own instead of counting as a failed signature.
  const std::string other_algorithm_bytes = bytes_changed(1, [](auto& raw) { raw[1] = 'X'; });
  const std::string global_flipped = bytes_changed(3, [](auto& raw) { raw[10] ^= 1; });
  const std::string cut = b64(signature.substr(0, signature.find('\n', signature.find("trusted comment")) + 1));
  // The space at offset 3, character 32, is the first symbol outside the alphabet, which gives the
  // numbers in the message.
  const std::string not_base64 = "not base64!";
  // Valid Base64, but 0xff cannot occur in UTF-8 text, so the fault shows one step later than for
  // not_base64.
  const std::string not_text = core::base64_encode(std::vector<std::uint8_t>{0xff, 0xfe, 0x00}, core::kBase64Standard);
  // Both are readable text without the minisign form; the key's second line decodes to three
  // bytes, too few for a key.
  const std::string not_minisign_key = b64("untrusted comment: x\nAAAA\n"), not_minisign = b64("hello");

  struct Case {
    const char* what;
    SignatureCheck check;
    std::string_view bytes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"prehashed, leading v ignored", good, installer, "verified"},
      {"announced another version", with([](auto& c) { c.version = "1.4.3"; }), installer,
       std::string(kMismatch)},
      {"one changed byte", good, changed, "The signature verification failed"},
      {"edited trusted comment", with([&](auto& c) { c.signature = edited_comment; }), installer,
       "The signature verification failed"},
      {"edited timestamp", with([&](auto& c) { c.signature = edited_timestamp; }), installer,
       "The signature verification failed"},
      {"edited file name", with([&](auto& c) { c.signature = edited_file; }), installer,
       "The signature verification failed"},
      {"field added to the comment", with([&](auto& c) { c.signature = field_added; }), installer,
       "The signature verification failed"},
      {"comment signature with a bit changed", with([&](auto& c) { c.signature = global_flipped; }),
       installer, "The signature verification failed"},
      {"legacy allowed, edited timestamp", legacy_allowed(legacy_edited_timestamp), installer,
       "The signature verification failed"},
      {"legacy allowed, same comment", legacy_allowed(legacy_same_comment_b64), installer, "verified"},
      {"legacy allowed, comment signature over other bytes", legacy_allowed(global_of_other_bytes), installer,
       "The signature verification failed"},
      {"another key", with([&](auto& c) { c.pubkey = other_pubkey; }), installer,
       "The signature was created with a different key than the one provided"},
      {"cut after the third line", with([&](auto& c) { c.signature = cut; }), installer,
       std::string(kInvalidEncoding)},
      {"other algorithm", with([&](auto& c) { c.signature = other_algorithm_bytes; }), installer,
       "This signature algorithm is not supported by this implementation"},
      {"legacy refused", with([&](auto& c) { c.signature = legacy; }), installer,
       write_updater_error(updater_error::LegacySignature{})},
      {"legacy allowed", legacy_allowed(legacy), installer, "verified"},
      {"legacy allowed, changed byte", legacy_allowed(legacy), changed, "The signature verification failed"},
      {"signature not Base64", with([&](auto& c) { c.signature = not_base64; }), installer,
       "Invalid symbol 32, offset 3."},
      {"signature not text", with([&](auto& c) { c.signature = not_text; }), installer,
       write_updater_error(updater_error::SignatureNotText{not_text})},
      {"key checked first", with([&](auto& c) {
         // Key and signature are both bad here, and the key's message must win. One character less
         // breaks the Base64 padding; the shorter text is still a view into pubkey.
         c.pubkey = good.pubkey.substr(0, good.pubkey.size() - 1);
         c.signature = not_base64;
       }),
       installer, "Invalid padding"},
      {"key not minisign", with([&](auto& c) { c.pubkey = not_minisign_key; }), installer,
       std::string(kInvalidEncoding)},
      {"signature not minisign", with([&](auto& c) { c.signature = not_minisign; }), installer,
       std::string(kInvalidEncoding)},
  };
  for (const Case& c : cases) EXPECT_EQ(verdict(c.check, c.bytes), c.expected) << c.what;
}

TEST(UpdateSignature, SignedVersionRules) {
  struct Case {
    const char* comment;
    const char* announced;
    bool required;
    std::string expected;
  };
  auto mismatch = [](const char* signed_version, const char* announced) {
    return write_updater_error(updater_error::SignedVersionMismatch{signed_version, announced});
  };
  const std::string missing = write_updater_error(updater_error::SignedVersionMissing{});
  // Leading v letters are ignored, but build metadata counts: 1.4.2+7 is not 1.4.2. Texts that are
  // no semantic version, like `build 12`, pass when they are equal. The field name must follow the
  // tab directly, so a space before `version:` makes it missing, and of two version fields the
  // first is taken.
  for (const Case& c : std::vector<Case>{
           {"timestamp:1\tfile:a\tversion:v1.4.2", "1.4.2", true, "ok"},
           {"timestamp:1\tfile:a\tversion:v1.4.2", "1.4.3", true, mismatch("v1.4.2", "1.4.3")},
           {"version:1.4.2+7", "1.4.2", true, mismatch("1.4.2+7", "1.4.2")},
           {"version:1.4.2-rc.1", "vv1.4.2-rc.1", true, "ok"},
           {"version:build 12", "build 12", true, "ok"},
           {"version:build 12", "build 13", true, mismatch("build 12", "build 13")},
           {"version:1.4.2", "build 12", true, mismatch("1.4.2", "build 12")},
           {"timestamp:1\tfile:a", "1.4.2", false, "ok"},
           {"timestamp:1\tfile:a", "1.4.2", true, missing},
           {"timestamp:1\t version:1.0.0", "1.0.0", true, missing},
           {"version:1.0.0\tversion:2.0.0", "1.0.0", true, "ok"},
           {"", "1.0.0", true, missing},
       }) {
    auto result = check_signed_version(c.comment, c.announced, c.required);
    EXPECT_EQ(result ? "ok" : write_updater_error(result.error()), c.expected) << c.comment << " / " << c.announced;
  }
}

TEST(UpdateSignature, VerifiesAnUpdateWithItsConfiguration) {
  core::testing::TempDir scratch;
  MinisignPeer key(scratch);
  const std::string installer(3000, 'x');
  Update update;
  update.version = "2.0.0";
  update.config.pubkey = key.pubkey();
  // The comment has no version field. The signature stays the same for both calls below, so the
  // one setting decides between refusal and acceptance.
  update.signature = b64(key.sign(installer, "timestamp:1\tfile:a"));
  update.config.require_signed_version = true;
  EXPECT_EQ(write_updater_error(verify_update_signature(update, bytes_of(installer)).error()),
            write_updater_error(updater_error::SignedVersionMissing{}));
  update.config.require_signed_version = false;
  EXPECT_TRUE(verify_update_signature(update, bytes_of(installer)));
}

// Our verdict equals minisign's own on random files, signed in either mode,
// half of them with one byte changed after signing. (Signing and checking
// run as few processes as minisign allows: spawning dominates.)
TEST(UpdateSignature, AgreesWithMinisignOnRandomFiles) {
  core::testing::TempDir scratch;
  MinisignPeer key(scratch);
  // The fixed seed gives the same stream of numbers in every run, so a failure can be repeated.
  std::mt19937_64 random(17);
  constexpr int kFiles = 200;
  std::vector<std::string> contents(kFiles);
  std::string prehashed_files, legacy_files, check_loop;
  for (int i = 0; i < kFiles; ++i) {
    std::string& bytes = contents[i];
    // At least one byte, as size() - 1 below must not go under zero.
    bytes.resize(std::uniform_int_distribution<std::size_t>(1, 4096)(random));
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string file = (scratch.path / ("f" + std::to_string(i))).string();
    peer::write_file(file, bytes);
    (i % 4 == 0 ? legacy_files : prehashed_files) += " " + peer::quote(file);
    // Built now but run after the changes. Each file adds one digit and a line break to the
    // output, so the answer for file i is at 2 * i.
    check_loop += "minisign -V -q -p " + peer::quote(key.public_file().string()) + " -m " + peer::quote(file) +
                  " && echo 1 || echo 0; ";
  }
  // mode is put straight before -s and so brings its own trailing space: `-l ` gives `-S -l -s`.
  // The trusted comment `random` names no version, hence require_signed_version is off below.
  auto sign = [&](std::string_view mode, const std::string& files) {
    return peer::run("minisign -S " + std::string(mode) + "-s " + peer::quote((scratch.path / "key.key").string()) +
                     " -t random -m" + files)
        .status;
  };
  ASSERT_EQ(sign("", prehashed_files), 0);
  ASSERT_EQ(sign("-l ", legacy_files), 0);
  // Signing must be done by now: a file changed earlier would be signed as changed and pass.
  for (int i = 1; i < kFiles; i += 2) {
    std::string& bytes = contents[i];
    // The mask runs from 1 to 255; a zero would leave the byte as it was.
    bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)] ^=
        static_cast<char>(1 + random() % 255);
    peer::write_file(scratch.path / ("f" + std::to_string(i)), bytes);
  }
  const std::string theirs = peer::run(check_loop).out;
  // Two characters per file, 400 in all; with any other length the indexing below would read wrong
  // answers.
  ASSERT_EQ(theirs.size(), 2u * kFiles);

  int accepted = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string signature = b64(peer::read_file(scratch.path / ("f" + std::to_string(i) + ".minisig")));
    // The check views the text returned by pubkey(), which lives until the end of this full
    // expression. A check kept in a variable would outlast it.
    const bool ours = verify_signature({.pubkey = key.pubkey(),
                                        .signature = signature,
                                        .version = "1.0.0",
                                        .require_signed_version = false,
                                        .allow_legacy_signatures = true},
                                       bytes_of(contents[i]))
                          .has_value();
    ASSERT_EQ(ours, theirs[2 * i] == '1') << "file " << i;
    accepted += ours;
  }
  // Agreement alone would also hold if both sides refused everything; the 100 unchanged files,
  // those with even numbers, must pass.
  EXPECT_EQ(accepted, kFiles / 2);
}

}  // namespace
}  // namespace hoptane
