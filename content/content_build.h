// The content build in steps: operator registration, each texture group, the
// texture upload, then each scene. DemoContent runs all steps at once; a caller
// that must stay responsive (the browser's one thread) runs one step at a time
// and draws in between. A texture group's step runs a piece of the group at a
// time (GroupRun: one operator or a few blur passes), so that no call holds its
// caller for long. The steps and their order are the same either way.
#pragma once

#include <memory>
#include <string>

#include "content/demo_content.h"

namespace zemb {

class ContentBuild {
public:
    static constexpr int kStepCount = 1 + kTextureGroupCount + 1 + kPartCount;

    // Nothing runs yet; the bytes the streams point at must outlive the build.
    ContentBuild(const ContentStreams& streams, int bitsPerPixel);
    ~ContentBuild();

    // Runs the next step, or the next piece of a texture group's step; no effect once done.
    void step();
    // Runs every remaining step.
    void finish();
    bool done() const { return next_ >= kStepCount; }
    // Steps run so far (0..kStepCount).
    int stepsDone() const { return next_; }
    // The first fault met ("textures: group G: ..." or "scene P: ..."), "" when none.
    const std::string& error() const { return error_; }

private:
    ContentStreams streams_;  // where the bytes lie (the bytes must outlive the build)
    int bitsPerPixel_;
    int next_ = 0;
    int storedImages_ = 0;
    std::string textureError_;
    std::string sceneError_;
    std::string error_;
    std::unique_ptr<GroupRun> group_;  // the texture group under way
};

}  // namespace zemb
