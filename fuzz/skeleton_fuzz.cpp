// A skeleton file: refused with a SkeletonDataError, or taken and then played as the battle
// plays a figure (every skin, every animation on both tracks, the pose built), since the
// figure indexes bones and slots by what the loader checked.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/skeleton.hpp"
#include "engine/skeleton_data.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lanehold;
  std::shared_ptr<const SkeletonData> skeletonData;
  try {
    skeletonData = SkeletonData::Parse(fuzz::AsText(data, size), "figure.json");
  } catch (const SkeletonDataError&) {
    return 0;
  }
  Skeleton figure(*skeletonData);
  std::vector<Skeleton::PosedShape> pose;
  for (const auto& skin : skeletonData->skins()) {
    fuzz::Check(figure.SetSkin(skin.name), "a skin of the data is unknown to its figure");
    figure.BuildPose(pose);
  }
  for (const auto& animation : skeletonData->animations()) {
    fuzz::Check(figure.SetAnimation(0, animation.name, true) != nullptr,
                "an animation of the data is unknown to its figure");
    figure.SetAnimation(1, animation.name, false);
    for (const float step : {0.0f, 0.25f, 1.0f, 1000.0f}) {
      figure.Update(step);
      figure.BuildPose(pose);
    }
  }
  return 0;
}
