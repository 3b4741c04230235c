/*
 * Drives the file plugin against real files in a temporary folder: which paths may be read or
 * written, what form an answer takes, and the exact wording of refusals. SetUp gives each test a
 * new tree, a path guard over it and a plugin built from that guard. Calls go through `run` for
 * JSON answers, `read` for raw bytes and `write` for a body beside the arguments. The guard is
 * shared state: in the last test a dialog plugin on the same guard widens what the file plugin may
 * touch.
 */
#include "shell/plugins/fs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <system_error>

#include "shell/plugins/dialog.hpp"
#include "shell/tests/plugins/call.hpp"
#include "shell/tests/temp_dir.hpp"

namespace shell::plugins {
namespace {

namespace fs = std::filesystem;
using testing::call;
using testing::call_with_body;
using testing::ok;
using testing::refused;

// The data folder holds the program's state, an exports folder and a file
// outside every write folder; a second folder stands for the user's own files.
class FsPluginTest : public ::testing::Test {
 protected:
  // The order matters: data_ is used by the lines below it, and the plugin is built from the
  // guard. Both are optionals because they can only be made once the paths are known.
  void SetUp() override {
    data_ = dir_.path / "data";
    dir_.write("data/solvaro.db", "state");
    dir_.write("data/notes.txt", "héllo");
    // The length is given because the text starts with a NUL, at which a plain literal would end,
    // leaving an empty file.
    dir_.write("data/bytes.bin", std::string("\x00\xff\x7f", 3));
    dir_.write("data/apns_token", "token");
    fs::create_directories(data_ / "exports");
    dir_.write("home/report.pdf", "old");
    // None of these folders covers "home", so report.pdf there starts out of scope.
    guard_.emplace(*acl::PathGuard::create(
        {dir_.path / "config", data_, data_, dir_.path / "cache", data_ / "logs", data_ / "webview"}));
    plugin_.emplace(*guard_);
  }

  // The path goes into the JSON unescaped, so it must hold no quote or backslash.
  std::string path_arg(const fs::path& path) const { return R"({"path":")" + path.string() + R"("})"; }
  std::optional<Outcome> run(std::string_view command, std::string args) {
    return call(*plugin_, command, args);
  }
  // write_file, the bytes as the call's body.
  std::optional<Outcome> write(const fs::path& path, std::string bytes) {
    return call_with_body(*plugin_, "write_file", path_arg(path), std::move(bytes));
  }
  // read_file, answered in bytes.
  std::optional<Outcome> read(const fs::path& path) {
    return call(*plugin_, "read_file", path_arg(path), AnswerForm::bytes);
  }

  // Destruction runs from the bottom up: the plugin goes before the guard it was built from, and
  // the folder last.
  shell::testing::TempDir dir_;
  fs::path data_;
  std::optional<acl::PathGuard> guard_;
  std::optional<FsPlugin> plugin_;
};

TEST_F(FsPluginTest, AFileLargerThanTheReadLimitIsRefused) {
  const auto past = dir_.write("data/exports/past.bin", "");
  fs::resize_file(past, kMaxReadBytes + 1);  // sparse: no real 64 MiB on the disk
  // One byte over the limit is enough, and the text and byte forms refuse with the same words.
  EXPECT_EQ(run("read_text_file", path_arg(past)),
            refused("failed to read file at path: " + past.string() + " with error: File too large"));
  EXPECT_EQ(read(past), refused("failed to read file at path: " + past.string() + " with error: File too large"));
}

TEST_F(FsPluginTest, AThreadThatCannotStartAnswersAnError) {
  // The starter throws what std::jthread itself throws when the system has no thread to give. The
  // plugin has to turn that into an answer, or the page would wait for a reply that never comes.
  FsPlugin starved(*guard_, [](TaskThreads::Work) -> std::jthread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  const auto answer = call(starved, "exists", path_arg(data_ / "notes.txt"));
  // Two layers: the optional says that an answer came in time, the inner result that it is an
  // error.
  ASSERT_TRUE(answer && !*answer);
  EXPECT_TRUE(answer->error().starts_with("could not start a thread: ")) << answer->error();
}

TEST_F(FsPluginTest, ReadsFilesInScopeAsTextBytesAndExistence) {
  EXPECT_EQ(run("read_text_file", path_arg(data_ / "notes.txt")), ok("\"héllo\""));
  EXPECT_EQ(run("read_text_file", path_arg(data_ / "apns_token")), ok("\"token\""));
  EXPECT_EQ(read(data_ / "bytes.bin"), ok(std::string("\x00\xff\x7f", 3)));
  // Each command has one answer form, and asking for the other is refused in both directions, not
  // converted.
  EXPECT_EQ(run("read_file", path_arg(data_ / "bytes.bin")),
            refused("Command read_file refused: its answer is raw bytes"));
  EXPECT_EQ(call(*plugin_, "exists", path_arg(data_ / "notes.txt"), AnswerForm::bytes),
            refused("Command exists refused: it answers in JSON, not bytes"));
  EXPECT_EQ(run("exists", path_arg(data_ / "notes.txt")), ok("true"));
  EXPECT_EQ(run("exists", path_arg(data_ / "missing.txt")), ok("false"));
  // The same three bytes were fine as raw bytes, but 0xff never occurs in UTF-8, so they cannot
  // become a JSON string.
  EXPECT_EQ(run("read_text_file", path_arg(data_ / "bytes.bin")),
            refused("stream did not contain valid UTF-8"));
  // A missing file fails at the open while a folder opens and fails at the read, hence "failed to
  // open" here and "failed to read" below. "exists" treats the missing file as a plain false.
  EXPECT_EQ(read(data_ / "missing.txt"),
            refused("failed to open file at path: " + (data_ / "missing.txt").string() +
                    " with error: No such file or directory"));
  EXPECT_EQ(read(data_), refused("failed to read file at path: " + data_.string() + " with error: Is a directory"));
  // A FIFO with no writer is refused, not waited on.
  const fs::path fifo = data_ / "exports/pipe";
  // Opening a FIFO for reading normally blocks until a writer comes, which would leave the call
  // unanswered.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(run("read_text_file", path_arg(fifo)),
            refused("failed to read file at path: " + fifo.string() + " with error: not a regular file"));
}

TEST_F(FsPluginTest, RefusesPathsOutsideTheScopeAndTheProgramsState) {
  // The third path starts in the exports folder but leads back to data/solvaro.db, so comparing
  // only its beginning would let it through. The refusal repeats the path as it was given, not as
  // resolved.
  for (const fs::path& path :
       {dir_.path / "home/report.pdf", data_ / "solvaro.db", data_ / "exports/../solvaro.db"}) {
    for (const char* command : {"exists", "read_text_file"}) {
      // Even "exists" refuses, so the page cannot learn whether a file outside its scope is there.
      EXPECT_EQ(run(command, path_arg(path)), refused("forbidden path: " + path.string())) << command << path;
    }
    EXPECT_EQ(read(path), refused("forbidden path: " + path.string())) << path;
  }
}

TEST_F(FsPluginTest, WritesOnlyInTheWriteFoldersAndTouchesNothingElse) {
  // 13 is 9 bytes of header line plus 4 more: a NUL, 0xff and a UTF-8 sequence cut short. They
  // come back unchanged only if nothing on the way treats them as text.
  const std::string pdf("%PDF-1.7\n\x00\xff\xe2\x80", 13);
  EXPECT_EQ(write(data_ / "exports/plan.pdf", pdf), ok("null"));
  EXPECT_EQ(read(data_ / "exports/plan.pdf"), ok(pdf));
  struct stat info {};
  ASSERT_EQ(::stat((data_ / "exports/plan.pdf").c_str(), &info), 0);
  // The mask drops the file type bits; what is left must let the owner alone read and write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Being readable does not make a file writable: notes.txt lies in the data folder, but not in a
  // write folder. new.txt does not exist yet, so the check after the loop can show that a refused
  // write creates nothing.
  for (const fs::path& path :
       {data_ / "notes.txt", data_ / "solvaro.db", dir_.path / "home/report.pdf", data_ / "new.txt"}) {
    EXPECT_EQ(write(path, "x"), refused("forbidden path: " + path.string())) << path;
  }
  EXPECT_FALSE(fs::exists(data_ / "new.txt"));
  EXPECT_EQ(run("read_text_file", path_arg(data_ / "notes.txt")), ok("\"héllo\""));

  // A symlink planted in a write folder is not followed out of it.
  fs::create_symlink(data_ / "notes.txt", data_ / "exports/link.txt");
  EXPECT_FALSE(write(data_ / "exports/link.txt", "x")->has_value());
  EXPECT_EQ(run("read_text_file", path_arg(data_ / "notes.txt")), ok("\"héllo\""));
}

TEST_F(FsPluginTest, ArgumentErrorsNameTheKeyAndTheCommand) {
  const fs::path target = data_ / "exports/x.bin";
  struct Case {
    std::string_view command;
    std::string args;
    std::string message;
  };
  // `run` passes no body, so write_file is refused here even though its path is allowed and `data`
  // is filled in.
  for (const Case& c : {
           Case{"exists", "{}",
                "invalid args `path` for command `exists`: command exists missing required key path"},
           Case{"read_text_file", R"({"path":7})",
                "invalid args `path` for command `read_text_file`: invalid type: integer `7`, expected a string"},
           // A file's bytes are the call's body, never a list of numbers.
           Case{"write_file", R"({"path":")" + target.string() + R"(","data":[1,2]})",
                "Command write_file refused: it takes the file's bytes as its body"},
           Case{"mkdir", R"({"path":"x","options":{"recursive":"yes"}})",
                "invalid args `options` for command `mkdir`: invalid type: string \"yes\", expected a "
                "boolean"},
       }) {
    EXPECT_EQ(run(c.command, c.args), refused(c.message)) << c.args;
  }
  EXPECT_EQ(call_with_body(*plugin_, "write_file", "{}", "x"),
            refused("invalid args `path` for command `write_file`: command write_file missing required key "
                    "path"));
  EXPECT_EQ(call_with_body(*plugin_, "read_text_file", path_arg(target), "x"),
            refused("Command read_text_file refused: it takes no body"));
  // Neither the write_file refused for its number list nor the other calls naming this path may
  // have created it.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(run("remove", path_arg(target)), refused("Command plugin:fs|remove not found"));
}

TEST_F(FsPluginTest, MakesAndListsFolders) {
  // Without `recursive` the parent must exist, and exports/a does not yet; with it, the next call
  // makes both a and b.
  EXPECT_EQ(run("mkdir", path_arg(data_ / "exports/a/b")),
            refused("failed to create directory at path: " + (data_ / "exports/a/b").string() +
                    " with error: No such file or directory"));
  EXPECT_EQ(
      run("mkdir", R"({"path":")" + (data_ / "exports/a/b").string() + R"(","options":{"recursive":true}})"),
      ok("null"));
  // This folder would lie directly in the data folder, so mkdir keeps to the write folders just as
  // write_file does.
  EXPECT_EQ(run("mkdir", path_arg(data_ / "made")), refused("forbidden path: " + (data_ / "made").string()));
  dir_.write("data/exports/a/z.txt", "");
  // The whole text is compared, so the order counts too: b before z.txt, and the keys of an entry
  // alphabetically.
  EXPECT_EQ(run("read_dir", path_arg(data_ / "exports/a")),
            ok(R"([{"isDirectory":true,"isFile":false,"isSymlink":false,"name":"b"},)"
               R"({"isDirectory":false,"isFile":true,"isSymlink":false,"name":"z.txt"}])"));
}

// The save dialog hands out one path; from then on the page may write it.
TEST_F(FsPluginTest, APathPickedInADialogBecomesWritable) {
  struct Picker final : DialogPort {
    fs::path answer;
    void message(MessageRequest, std::function<void(bool)> done) override { done(true); }
    void pick(FileRequest, std::function<void(std::vector<fs::path>)> done) override { done({answer}); }
  } picker;
  picker.answer = dir_.path / "home/report.pdf";
  // It has to be the guard plugin_ uses, as the grant made by the pick is recorded there.
  DialogPlugin dialog(picker, *guard_);

  const std::string target = picker.answer.string();
  // Refused before the pick, so the success two lines on can only come from the dialog.
  EXPECT_EQ(write(picker.answer, "n"), refused("forbidden path: " + target));
  EXPECT_EQ(call(dialog, "save", "{}"), ok("\"" + target + "\""));
  EXPECT_EQ(write(picker.answer, "n"), ok("null"));
  // The picked path has become readable as well as writable.
  EXPECT_EQ(run("read_text_file", path_arg(picker.answer)), ok("\"n\""));
}

}  // namespace
}  // namespace shell::plugins
