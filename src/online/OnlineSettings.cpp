#include "online/OnlineSettings.h"

#include "platform/Device.h"
#include "platform/Engine.h"

#include <nlohmann/json.hpp>

bool OnlineSettings::NormaliseServer(std::string& path) {
  if (path.empty()) return true;
  if (!platform::IsWebAddress(path)) return false;
  if (!path.ends_with('/')) path += '/';
  return true;
}

OnlineSettings OnlineSettings::Parse(std::string_view json, std::string& error) {
  OnlineSettings s;
  error.clear();
  const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_object()) {
    error = "is not a JSON object";
    return {};
  }
  auto text = [&](const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_string()) {
      if (error.empty()) error = std::string("\"") + key + "\" is not a text";
      return;
    }
    out = j[key].get<std::string>();
  };
  auto number = [&](const char* key, auto& out, long long lo, long long hi) {
    if (!j.contains(key)) return;
    if (!j[key].is_number_integer() || j[key].get<long long>() < lo || j[key].get<long long>() > hi) {
      if (error.empty())
        error = std::string("\"") + key + "\" is not a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
      return;
    }
    out = static_cast<std::remove_reference_t<decltype(out)>>(j[key].get<long long>());
  };
  text("server", s.serverPath);
  text("store_page", s.storePage);
  text("home_page", s.homePage);
  text("privacy_page", s.privacyPage);
  text("trade_page", s.tradePage);
  number("timeout_seconds", s.timeoutSeconds, 1, 300);
  number("picture_max_bytes", s.pictureMaxBytes, 1024, 64LL * 1024 * 1024);
  number("text_max_bytes", s.textMaxBytes, 16, 1024LL * 1024);
  if (error.empty() && !NormaliseServer(s.serverPath)) error = "\"server\" is not an http or https address";
  if (!error.empty()) return {};
  return s;
}

const OnlineSettings& OnlineSettings::Current() {
  static const OnlineSettings off;
  if (platform::Engine* engine = platform::Engine::Current())
    if (const OnlineSettings* s = engine->Service<OnlineSettings>()) return *s;
  return off;
}
