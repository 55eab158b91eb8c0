#pragma once
// The settings screen's links: the maker's home, privacy-policy and
// trade-information pages, opened in the system's browser. Only http and
// https addresses are opened.

#include "state/SceneSingleton.h"

#include <string>

class WebViewManager : public SceneSingleton<WebViewManager> {
  WUMBLES_COMPONENT(WebViewManager)

 public:
  void MoveURL(const std::string& _url);
  void OpenKorvaneSite();
  void OpenPrivacyPolicy();
  void OpenTrade();

  // Opens an address in the browser when it is a web address; logs and
  // opens nothing otherwise. Returns whether it was opened.
  static bool Open(const std::string& url);

  static void RegisterMethods(platform::MethodTable<WebViewManager>& t);
};
