/*
 * Lets one object per caller-owned flag survive scene loads: the first call sets the flag and
 * keeps the object, while later calls destroy theirs.
 */
#include "state/ScenePersistence.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <string>

bool KeepFirstInstance(platform::Component& self, bool& created, std::string_view className,
                       bool trailingBlank) {
  const std::string tail = trailingBlank ? "</color> " : "</color>";
  if (created) {
    platform::Destroy(self.gameObject());
    platform::Log::Info("<color=yellow>" + std::string(className) + "のAwake(前シーンからのデータ保持)" +
                        tail);
    return false;
  }
  // Nothing in this function clears the flag again, so it outlasts the kept object.
  created = true;
  self.gameObject().GetWorld().DontDestroyOnLoad(self.gameObject());
  platform::Log::Info("<color=orange>" + std::string(className) + "のAwake(初回、データを取得)" + tail);
  return true;
}
