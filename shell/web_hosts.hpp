// The hosts on the web that the page reaches, named once. The security
// policy (what the page may connect to) and the HTTP plugin's scope (what it
// may fetch through the shell) are both written from these names, so the
// two cannot come to name different hosts for one service. The web-font
// service's hosts are the interface's deployment settings' (font_hosts.hpp.in).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace shell::web_hosts {

// The two firms' web sites; the Morvel firm's name is also in use with a hyphen.
inline constexpr std::string_view kMorvelSite = "morvelenergy.co.uk";
inline constexpr std::string_view kMorvelSiteHyphenated = "morvel-energy.co.uk";
inline constexpr std::string_view kVantoryDomain = "vantory.co.uk";  // every subdomain

// The product's own hosted web server and the access-request broker.
inline constexpr std::string_view kProductSite = "solvaro-app.web.app";
inline constexpr std::string_view kAccessBroker = "access.halvern.co.uk";

// Storage buckets: the maker's main project (and its older default bucket)
// and the product's own project.
inline constexpr std::string_view kMakerBucket = "halvern-v3.firebasestorage.app";
inline constexpr std::string_view kMakerOldBucket = "halvern-v3.appspot.com";
inline constexpr std::string_view kProductBucket = "solvaro-app.firebasestorage.app";

// Google and Firebase; a "domain" stands for every subdomain of it.
inline constexpr std::string_view kGoogleApisDomain = "googleapis.com";
inline constexpr std::string_view kFirebaseRealtimeDomain = "firebaseio.com";
inline constexpr std::string_view kFirebaseHostingDomain = "firebaseapp.com";
inline constexpr std::string_view kFirebaseBucketDomain = "firebasestorage.app";
inline constexpr std::string_view kFirebaseDownloadHost = "firebasestorage.googleapis.com";
inline constexpr std::string_view kCloudStorageHost = "storage.googleapis.com";

inline constexpr std::string_view kTwilioDomain = "twilio.com";
inline constexpr std::string_view kYoutubeEmbedHost = "www.youtube-nocookie.com";

// A text put together at compile time (from the names above) and kept as a
// constant with static storage, so views of it are constants too.
template <std::string (*Build)()>
struct FrozenText {
  static constexpr std::size_t size = Build().size();
  static constexpr std::array<char, size> chars = [] {
    std::array<char, size> out{};
    const std::string text = Build();
    std::ranges::copy(text, out.begin());
    return out;
  }();
  static constexpr std::string_view view{chars.data(), size};
};

}  // namespace shell::web_hosts
