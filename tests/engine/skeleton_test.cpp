/*
 * Tests the path from figure JSON to drawable shapes: SkeletonData::Parse turns the text into
 * bones, slots, skins and animations, a Skeleton plays those animations on tracks, and BuildPose
 * writes the posed shapes into a vector. Update moves the tracks forward and delivers events and
 * completions, which a Recorder logs as strings so that their order can be compared. Many tests
 * share the one figure below, so a change to its key times or sizes shifts expected values in
 * several of them.
 */
#include "engine/skeleton.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"

namespace lanehold {

namespace {

// Two bones (the root turned a quarter, the arm one unit along it at double scale), three
// slots (the last draws nothing), three skins and a few animations.
constexpr const char* kFigure = R"({
  "name": "fig",
  "bones": [ {"name": "root", "x": 1, "rotation": 90},
             {"name": "arm", "parent": "root", "x": 1, "scaleX": 2, "scaleY": 2} ],
  "slots": [ {"name": "body", "bone": "root", "attachment": "line"},
             {"name": "head", "bone": "arm", "attachment": "head", "color": "#ff000080"},
             {"name": "hat", "bone": "arm"} ],
  "skins": {
    "default": { "body": { "line": {"from": [0, 0], "to": [1, 0]} },
                 "head": { "head": {"type": "circle", "radius": 0.5, "color": "#808080"} } },
    "red":  { "head": { "head": {"type": "circle", "radius": 0.25, "color": "#ff0000"} } },
    "blue": { "head": { "head": {"type": "circle", "radius": 0.75, "color": "#0000ff"} },
              "body": { "line": {"type": "polygon", "points": [[0, 0], [1, 0], [0, 1]]} } }
  },
  "animations": {
    "walk": { "duration": 1, "events": [ {"time": 0, "name": "start"},
                                         {"time": 0.25, "name": "step"},
                                         {"time": 0.75, "name": "atk"} ] },
    "swing": { "bones": { "root": { "rotate": [ {"time": 0, "angle": 0},
                                                {"time": 1, "angle": -90} ] } },
               "events": [ {"time": 1, "name": "hit"} ] },
    "flash": { "duration": 0.2,
               "bones": { "root": { "rotate": [ {"time": 0, "angle": -90} ] } },
               "slots": { "head": { "color": [ {"time": 0, "color": "#00ff00"} ] } } },
    "blink": { "events": [ {"time": 0, "name": "b"} ] },
    "move": { "bones": { "arm": { "translate": [ {"time": 0, "x": 0, "y": 0},
                                                 {"time": 2, "x": 0, "y": 2} ],
                                  "scale": [ {"time": 0, "x": 0.5, "y": 0.5} ] } } }
  }
})";

std::shared_ptr<const SkeletonData> Figure() {
  return SkeletonData::Parse(kFigure, "fig.json");
}

// Records every delivered event and completion as one string per call.
struct Recorder {
  std::vector<std::string> calls;

  // The callback captures this Recorder, which must therefore outlive the skeleton's updates.
  // Assigning onEvent replaces an earlier listener.
  void Attach(Skeleton& skeleton) {
    skeleton.onEvent = [this](Skeleton::TrackEntry& entry, std::string_view name) {
      calls.push_back(std::to_string(entry.trackIndex) + ":" + std::string(name));
    };
  }
  // Completion belongs to one entry and not to the track: after another SetAnimation the new entry
  // needs its own call.
  void OnComplete(Skeleton::TrackEntry* entry) {
    entry->Complete = [this](Skeleton::TrackEntry& e) {
      calls.push_back(std::to_string(e.trackIndex) + ":done " + e.Name());
    };
  }
  // Hands over the log and empties it, so the next check sees just the calls made since.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(SkeletonDataTest, ParsesTheFigureWithItsDefaults) {
  const auto data = Figure();
  EXPECT_EQ(data->name(), "fig");
  ASSERT_EQ(data->bones().size(), 2u);
  EXPECT_EQ(data->bones()[0].parent, -1);
  EXPECT_EQ(data->bones()[1].parent, 0);
  EXPECT_FLOAT_EQ(data->bones()[0].scale.x, 1);
  EXPECT_EQ(data->FindSlot("hat"), 2);
  EXPECT_EQ(data->slots()[0].color, (Color{1, 1, 1, 1}));
  EXPECT_NEAR(data->slots()[1].color.a, 128 / 255.0f, 1e-6f);

  // Attachments are keyed by slot index and name. The JSON gives this one just its two end points,
  // so the kind, width, fill and white colour are defaults.
  const auto& line = data->DefaultSkin()->attachments.at({0, "line"});
  EXPECT_EQ(line.kind, SkeletonData::Attachment::Kind::Line);
  EXPECT_FLOAT_EQ(line.width, 0.05f);
  EXPECT_TRUE(line.fill);
  EXPECT_EQ(line.color, (Color{1, 1, 1, 1}));

  // Duration defaults to the last key or event.
  EXPECT_FLOAT_EQ(data->FindAnimation("swing")->duration, 1);
  EXPECT_FLOAT_EQ(data->FindAnimation("move")->duration, 2);
  EXPECT_FLOAT_EQ(data->FindAnimation("flash")->duration, 0.2f);
  EXPECT_EQ(data->FindAnimation("nope"), nullptr);
  EXPECT_EQ(data->FindSkin("nope"), nullptr);
}

TEST(SkeletonDataTest, MalformedFilesAreRefusedWithTheFault) {
  struct Case {
    const char* json;
    const char* fault;
  };
  // The second field is a fragment of the expected message. Some faults lie in the meaning and not
  // the syntax: parent b exists but comes after its child, and 1e300 is a valid JSON number too
  // large for a float.
  const Case cases[] = {
      {R"({"name": "x", "bones": [)", "not valid JSON"},
      {R"([1, 2])", "must be an object"},
      {R"({"bones": []})", "\"name\""},
      {R"({"name": 5})", "name: must be a string"},
      {R"({"name": "x", "bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
       "parent \"b\" is not an earlier bone"},
      {R"({"name": "x", "bones": [{"name": "a"}, {"name": "a"}]})", "used twice"},
      {R"({"name": "x", "bones": [{"name": "a", "x": "1"}]})", "x: must be a number"},
      {R"({"name": "x", "bones": [{"name": "a", "x": 1e300}]})", "finite"},
      {R"({"name": "x", "bones": {"name": "a"}})", "bones: must be an array"},
      {R"({"name": "x", "slots": [{"name": "s"}]})", "no bone"},
      {R"({"name": "x", "bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})",
       "unknown bone \"b\""},
      {R"({"name": "x", "bones": [{"name": "a"}], "slots": [{"name": "s", "color": "#12345"}]})",
       "not a colour"},
      {R"({"name": "x", "bones": [{"name": "a"}], "slots": [{"name": "s", "color": "#zz0000"}]})",
       "not a colour"},
      {R"({"name": "x", "skins": {"default": {"s": {"a": {}}}}})", "unknown slot \"s\""},
      {R"({"name": "x", "bones": [{"name": "a"}], "slots": [{"name": "s"}],
           "skins": {"default": {"s": {"a": {"type": "star"}}}}})",
       "unknown attachment type"},
      {R"({"name": "x", "bones": [{"name": "a"}], "slots": [{"name": "s"}],
           "skins": {"default": {"s": {"a": {"type": "polygon", "points": [[0, 0], [1, 0]]}}}}})",
       "at least 3 points"},
      {R"({"name": "x", "bones": [{"name": "a"}], "slots": [{"name": "s"}],
           "skins": {"default": {"s": {"a": {"type": "circle", "radius": -1}}}}})",
       "radius: must not be negative"},
      {R"({"name": "x", "bones": [{"name": "a"}], "slots": [{"name": "s"}],
           "skins": {"default": {"s": {"a": {"from": [0]}}}}})",
       "pair [x, y]"},
      {R"({"name": "x", "animations": {"a": {"duration": -1}}})", "must not be negative"},
      {R"({"name": "x", "animations": {"a": {"bones": {"ghost": {}}}}})", "unknown bone \"ghost\""},
      {R"({"name": "x", "bones": [{"name": "a"}],
           "animations": {"a": {"bones": {"a": {"rotate": [{"time": -0.5}]}}}}})",
       "time: must not be negative"},
      {R"({"name": "x", "animations": {"a": {"events": [{"time": 0.5}]}}})", "\"name\""},
      {R"({"name": "x", "animations": {"a": {"duration": 1, "events": [{"time": 2, "name": "e"}]}}})",
       "after the duration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      SkeletonData::Parse(c.json, "bad.json");
      ADD_FAILURE() << "accepted";
    } catch (const SkeletonDataError& e) {
      const std::string message = e.what();
      // rfind with position 0 matches at the start alone, so this demands the file name as a
      // prefix.
      EXPECT_EQ(message.rfind("bad.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
  }
}

TEST(SkeletonTest, LoopEventsAcrossWrapsAndBigSteps) {
  const auto data = Figure();
  Skeleton skeleton(*data);
  Recorder rec;
  rec.Attach(skeleton);
  rec.OnComplete(skeleton.SetAnimation(0, "walk", true));

  // The first step includes the key at time 0.
  skeleton.Update(0.5f);
  EXPECT_EQ(rec.Take(), (Calls{"0:start", "0:step"}));
  // Landing exactly on the end completes the loop and starts the next one.
  skeleton.Update(0.5f);
  EXPECT_EQ(rec.Take(), (Calls{"0:atk", "0:done walk", "0:start"}));
  // Two loops in one step: each reports its events and its own completion.
  skeleton.Update(2.3f);
  // Time runs from 1.0 to 3.3. The start at 1.0 was delivered by the previous step and is not
  // repeated; the loops end at 2 and 3, and the step at 3.25 is the last key reached.
  EXPECT_EQ(rec.Take(), (Calls{"0:step", "0:atk", "0:done walk", "0:start", "0:step", "0:atk",
                               "0:done walk", "0:start", "0:step"}));
  // trackTime keeps counting over the loops instead of wrapping back to 0.3.
  EXPECT_FLOAT_EQ(skeleton.GetCurrent(0)->trackTime, 3.3f);

  // Frozen time and empty steps fire nothing.
  skeleton.Update(0);
  skeleton.timeScale = 0;
  skeleton.Update(1);
  EXPECT_TRUE(rec.Take().empty());
  // The scale multiplies the step, so 0.25 covers 0.5 and passes the key at 0.75.
  skeleton.timeScale = 2;
  skeleton.Update(0.25f);  // 0.3 -> 0.8
  EXPECT_EQ(rec.Take(), (Calls{"0:atk"}));

  // A loop without length cannot be divided: it runs once per step instead of forever.
  rec.OnComplete(skeleton.SetAnimation(1, "blink", true));
  skeleton.timeScale = 1;
  // blink has one event at 0 and no stated duration, so its length is 0. The walk on track 0 moves
  // from 3.8 to 3.9 in the same step and meets no key.
  skeleton.Update(0.1f);
  EXPECT_EQ(rec.Take(), (Calls{"1:b", "1:done blink"}));
}

TEST(SkeletonTest, OneShotCompletesOnceWithItsLastEventFirstThenHolds) {
  const auto data = Figure();
  Skeleton skeleton(*data);
  Recorder rec;
  rec.Attach(skeleton);
  rec.OnComplete(skeleton.SetAnimation(0, "swing", false));
  skeleton.Update(0.6f);
  EXPECT_TRUE(rec.Take().empty());
  skeleton.Update(0.4f);
  EXPECT_EQ(rec.Take(), (Calls{"0:hit", "0:done swing"}));
  // Past the end the entry stays on its track, silent, and its time is held at 1 instead of
  // growing to 6.
  skeleton.Update(5);
  EXPECT_TRUE(rec.Take().empty());
  ASSERT_NE(skeleton.GetCurrent(0), nullptr);
  EXPECT_FLOAT_EQ(skeleton.GetCurrent(0)->trackTime, 1);
}

TEST(SkeletonTest, ListenersMayReplaceOrClearTracksWhileCallsAreDelivered) {
  const auto data = Figure();
  Skeleton skeleton(*data);
  Recorder rec;
  rec.Attach(skeleton);

  // A completion that starts the next animation and installs the next completion from
  // inside its own call.
  Skeleton::TrackEntry* swing = skeleton.SetAnimation(0, "swing", false);
  swing->Complete = [&](Skeleton::TrackEntry& e) {
    rec.calls.push_back("done " + e.Name());
    rec.OnComplete(skeleton.SetAnimation(0, "walk", true));
  };
  skeleton.Update(1);
  EXPECT_EQ(rec.Take(), (Calls{"0:hit", "done swing"}));
  // The new entry stands at 0 and gets nothing of the step that started it; its start event waits
  // for the next Update.
  EXPECT_EQ(skeleton.GetCurrent(0)->Name(), "walk");
  EXPECT_FLOAT_EQ(skeleton.GetCurrent(0)->trackTime, 0);
  skeleton.Update(1);
  EXPECT_EQ(rec.Take(), (Calls{"0:start", "0:step", "0:atk", "0:done walk", "0:start"}));

  // An event listener replacing its track drops the old entry's remaining calls ("atk"),
  // but not the other track's.
  rec.OnComplete(skeleton.SetAnimation(1, "flash", false));
  skeleton.onEvent = [&](Skeleton::TrackEntry& entry, std::string_view name) {
    rec.calls.push_back(std::string(name));
    if (name == "step") skeleton.SetAnimation(entry.trackIndex, "swing", false);
  };
  // walk goes from 1.0 to 1.8 and would meet step at 1.25 and atk at 1.75, but the listener swaps
  // the track at step. Event strings lack a track prefix because this listener replaced the
  // Recorder's; flash, 0.2 long, completes in the same step.
  skeleton.Update(0.8f);
  EXPECT_EQ(rec.Take(), (Calls{"step", "1:done flash"}));
  EXPECT_EQ(skeleton.GetCurrent(0)->Name(), "swing");
  EXPECT_FLOAT_EQ(skeleton.GetCurrent(0)->trackTime, 0);
}

TEST(SkeletonTest, TracksRefuseUnknownAnimationsAndIndexes) {
  const auto data = Figure();
  Skeleton skeleton(*data);
  EXPECT_EQ(skeleton.GetCurrent(0), nullptr);
  ASSERT_NE(skeleton.SetAnimation(0, "walk", true), nullptr);
  // A refused name returns null and leaves the running entry as it was.
  EXPECT_EQ(skeleton.SetAnimation(0, "nope", false), nullptr);
  EXPECT_EQ(skeleton.GetCurrent(0)->Name(), "walk");
  EXPECT_TRUE(skeleton.GetCurrent(0)->loop);
  EXPECT_EQ(skeleton.SetAnimation(2, "walk", true), nullptr);
  EXPECT_EQ(skeleton.GetCurrent(-1), nullptr);
  skeleton.ClearTrack(0);
  EXPECT_EQ(skeleton.GetCurrent(0), nullptr);

  // Setting trackTime seeks: events before it are skipped, those after it fire.
  Recorder rec;
  rec.Attach(skeleton);
  // Time goes from 0.5 to 0.8; start at 0 and step at 0.25 lie behind the new position.
  skeleton.SetAnimation(0, "walk", true)->trackTime = 0.5f;
  skeleton.Update(0.3f);
  EXPECT_EQ(rec.Take(), (Calls{"0:atk"}));
}

TEST(SkeletonTest, SkinsFallBackToDefaultAndCombineLaterFirst) {
  const auto data = Figure();
  Skeleton skeleton(*data);
  std::vector<Skeleton::PosedShape> pose;
  // Entry 1 of the pose is the head, as the body's slot comes first. The lambda also refills pose,
  // which the checks of the body after it rely on.
  const auto radiusOfHead = [&] {
    skeleton.BuildPose(pose);
    return pose.at(1).attachment->radius;
  };
  EXPECT_EQ(skeleton.SkinName(), "default");
  EXPECT_FLOAT_EQ(radiusOfHead(), 0.5f);

  ASSERT_TRUE(skeleton.SetSkin("red"));
  EXPECT_FLOAT_EQ(radiusOfHead(), 0.25f);
  // The body comes from "default", which red does not cover.
  EXPECT_EQ(pose.at(0).attachment->kind, SkeletonData::Attachment::Kind::Line);

  EXPECT_FALSE(skeleton.SetSkin("nope"));
  EXPECT_EQ(skeleton.SkinName(), "red");

  // The unknown name is skipped and left out of the combined name. red comes later and so decides
  // the head, radius 0.25; it has no body, so blue's polygon is used there.
  ASSERT_TRUE(skeleton.SetCombinedSkin({"blue", "nope", "red"}));
  EXPECT_EQ(skeleton.SkinName(), "blue+red");
  EXPECT_FLOAT_EQ(radiusOfHead(), 0.25f);
  EXPECT_EQ(pose.at(0).attachment->kind, SkeletonData::Attachment::Kind::Polygon);
  EXPECT_FALSE(skeleton.SetCombinedSkin({"nope"}));
  EXPECT_EQ(skeleton.SkinName(), "blue+red");
}

TEST(SkeletonTest, BuildPoseComposesBonesAndColours) {
  const auto data = Figure();
  Skeleton skeleton(*data);
  skeleton.color = {1, 1, 1, 0.5f};
  std::vector<Skeleton::PosedShape> pose;
  skeleton.BuildPose(pose);
  // The hat slot has no attachment and is skipped.
  ASSERT_EQ(pose.size(), 2u);
  ASSERT_EQ(pose[0].points.size(), 2u);
  // The root sits at (1, 0) turned by 90 degrees, so the line's end (1, 0) turns to (0, 1) and
  // lands on (1, 1).
  ExpectNear(pose[0].points[0], {1, 0});
  ExpectNear(pose[0].points[1], {1, 1});
  EXPECT_FLOAT_EQ(pose[0].width, 0.05f);
  // The arm sits one unit up the turned root, at double scale.
  ASSERT_EQ(pose[1].points.size(), 1u);
  ExpectNear(pose[1].points[0], {1, 1});
  EXPECT_FLOAT_EQ(pose[1].radius, 1.0f);
  // Slot and attachment colours multiply: red is 1 * 128/255, green 0 * 128/255. Alpha is the
  // slot's 128/255 times the skeleton's 0.5.
  const float grey = 128 / 255.0f;
  EXPECT_NEAR(pose[1].color.r, grey, 1e-6f);
  EXPECT_NEAR(pose[1].color.g, 0, 1e-6f);
  EXPECT_NEAR(pose[1].color.a, grey * 0.5f, 1e-6f);

  // Half-way through swing the root has turned back by 45 degrees.
  skeleton.SetAnimation(0, "swing", false);
  skeleton.Update(0.5f);
  skeleton.BuildPose(pose);
  // Sine and cosine of 45 degrees: rotate keys add to the setup angle, and half of -90 gives 90 -
  // 45.
  const float h = std::sqrt(0.5f);
  ExpectNear(pose[0].points[1], {1 + h, h});

  // Track 1 keys the root's rotation and the head's colour; it wins over track 0.
  skeleton.SetAnimation(1, "flash", true);
  skeleton.BuildPose(pose);
  ExpectNear(pose[0].points[1], {2, 0});
  EXPECT_NEAR(pose[1].color.r, 0, 1e-6f);
  EXPECT_NEAR(pose[1].color.g, grey, 1e-6f);

  // Translate keys add to the setup position, scale keys multiply the setup scale; keys hold
  // past their ends.
  skeleton.ClearTrack(1);
  skeleton.SetAnimation(0, "move", false);
  skeleton.Update(1);
  skeleton.BuildPose(pose);
  // At time 1 the translation is halfway, y = 1, so the arm is at (1, 1) in the root; turned by 90
  // degrees that is (-1, 1), and adding (1, 0) gives (0, 1). The scale is 2 * 0.5 = 1, which
  // leaves the radius at 0.5.
  ExpectNear(pose[1].points[0], {0, 1});
  EXPECT_FLOAT_EQ(pose[1].radius, 0.5f);

  // The setup pose comes back when data is replaced.
  skeleton.SetSkin("red");
  skeleton.SetSkeletonData(*data);
  EXPECT_EQ(skeleton.GetCurrent(0), nullptr);
  EXPECT_EQ(skeleton.SkinName(), "default");
  skeleton.BuildPose(pose);
  ExpectNear(pose[1].points[0], {1, 1});
}

TEST(SkeletonLibraryFiles, LoadsOnceAndRefusesMissingOrUnsafeNames) {
  test::TempDir dir("skeletons");
  // The temporary stream closes, and so flushes, at the end of this statement, before the library
  // reads the file.
  std::ofstream(dir / "fig.json") << kFigure;
  SkeletonLibrary library(dir.path());
  const SkeletonData& first = library.Get("fig");
  EXPECT_EQ(first.name(), "fig");
  // The same address shows that the second call returned the object already loaded.
  EXPECT_EQ(&library.Get("fig"), &first);

  try {
    library.Get("ghost");
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const SkeletonDataError& e) {
    EXPECT_NE(std::string(e.what()).find("ghost.json"), std::string::npos) << e.what();
  }
  // A name with a path in it and an empty one raise the same error type as a missing file.
  EXPECT_THROW(library.Get("../fig"), SkeletonDataError);
  EXPECT_THROW(library.Get(""), SkeletonDataError);
}

}  // namespace

}  // namespace lanehold
