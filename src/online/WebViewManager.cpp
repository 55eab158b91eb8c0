/*
 * The three page methods take an address from the current settings and send it through MoveURL to
 * Open, the one place here that calls the device, so each address passes the same check.
 */
#include "online/WebViewManager.h"

#include "online/OnlineSettings.h"
#include "online/WebImageTexture.h"
#include "platform/Device.h"

using namespace platform;

bool WebViewManager::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Errorf("not a web page: \"{}\"", online_text::Printable(url, 200));
    return false;
  }
  return Engine::Get().device().OpenURL(url);
}

// Open's result is dropped here, so a refused address shows only in the log.
void WebViewManager::MoveURL(const std::string& _url) { Open(_url); }
void WebViewManager::OpenKorvaneSite() { MoveURL(OnlineSettings::Current().homePage); }
void WebViewManager::OpenPrivacyPolicy() { MoveURL(OnlineSettings::Current().privacyPage); }
void WebViewManager::OpenTrade() { MoveURL(OnlineSettings::Current().tradePage); }

void WebViewManager::RegisterMethods(MethodTable<WebViewManager>& t) {
  t.Add("MoveURL", &WebViewManager::MoveURL);
  t.Add("OpenKorvaneSite", &WebViewManager::OpenKorvaneSite);
  t.Add("OpenPrivacyPolicy", &WebViewManager::OpenPrivacyPolicy);
  t.Add("OpenTrade", &WebViewManager::OpenTrade);
}
