/*
 * Switches its object on or off once, on the first frame, by the flag matching runningPlatform,
 * which defaults to the platform chosen at compile time; flags changed after that have no effect.
 */
#include "presentation/SetActiveByPlatform.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

SetActiveByPlatform::Platform SetActiveByPlatform::ThisPlatform() {
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(TARGET_OS_IOS) && TARGET_OS_IOS
  return Platform::IOS;
#else
  return Platform::Desktop;
#endif
}

void SetActiveByPlatform::Start() {
  switch (runningPlatform) {
    case Platform::IOS:
      gameObject().SetActive(iOS);
      break;
    case Platform::Android:
      gameObject().SetActive(android);
      break;
    case Platform::Desktop:
      break;  // neither flag speaks for a desktop build
  }
}
