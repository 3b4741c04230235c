/*
 * Compares the whole JSON text written for update metadata and download events with fixed strings,
 * so a change in key order, key spelling or the handling of absent values fails here. Metadata
 * goes through core::json::to_text and events through download_event_json. The records are filled
 * by hand, and nothing is downloaded.
 */
#include <gtest/gtest.h>

#include "core/json/reader.hpp"
#include "hoptane/download_event.hpp"
#include "hoptane/update_metadata.hpp"

namespace hoptane {
namespace {

TEST(UpdateMetadata, WithoutASidecarZkIsNull) {
  // critical is set but verified is not, and zk still comes out null: that flag alone does not
  // bring out the summary. Absent texts are written as null, not dropped.
  UpdateMetadata metadata{.rid = 4294967295u,
                          .current_version = "1.0.0",
                          .version = "1.1.0",
                          .raw_json = core::json::parse(R"({"version":"1.1.0","url":"u"})").value(),
                          .zk = {.critical = true}};
  EXPECT_EQ(core::json::to_text(metadata),
            R"({"rid":4294967295,"currentVersion":"1.0.0","version":"1.1.0","date":null,"body":null,)"
            R"("rawJson":{"version":"1.1.0","url":"u"},"storeUrl":null,"zk":null})");
}

TEST(UpdateMetadata, ASidecarSummaryIsWrittenWhole) {
  // The sequence is the largest 64-bit value and must keep its digits; passing through a double
  // would round it to 18446744073709551616. Unset critical is written as false, unset expires and
  // minimumVersion as null.
  UpdateMetadata metadata{.rid = 1,
                          .current_version = "1.0.0",
                          .version = "1.1.0",
                          .date = "2026-01-02T03:04:05Z",
                          .body = "Fixes",
                          .raw_json = core::json::Value(),
                          .store_url = "https://store/x",
                          .zk = {.verified = true,
                                 .channel = "stable",
                                 .sequence = 18446744073709551615u,
                                 .rollout_percent = 255,
                                 .bucket = 99,
                                 .key_id = "zk-2026a"}};
  EXPECT_EQ(
      core::json::to_text(metadata),
      R"({"rid":1,"currentVersion":"1.0.0","version":"1.1.0","date":"2026-01-02T03:04:05Z","body":"Fixes",)"
      R"("rawJson":null,"storeUrl":"https://store/x","zk":{"verified":true,"channel":"stable",)"
      R"("sequence":18446744073709551615,"critical":false,"rolloutPercent":255,"bucket":99,)"
      R"("keyId":"zk-2026a","expires":null,"minimumVersion":null}})");
}

TEST(DownloadEvent, EachVariantAsTheInterfaceReadsIt) {
  EXPECT_EQ(download_event_json(download::Started{}), R"({"event":"Started","data":{"contentLength":null}})");
  EXPECT_EQ(download_event_json(download::Started{.content_length = 1048576}),
            R"({"event":"Started","data":{"contentLength":1048576}})");
  EXPECT_EQ(download_event_json(download::Progress{.chunk_length = 8192}),
            R"({"event":"Progress","data":{"chunkLength":8192}})");
  // Finished carries no data member at all, while Started without a length keeps it with a null
  // inside.
  EXPECT_EQ(download_event_json(download::Finished{}), R"({"event":"Finished"})");
}

}  // namespace
}  // namespace hoptane
