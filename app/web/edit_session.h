// The editor page's side of the run: the content the page edits, each edited
// source assembled and checked at once and, when it stands, queued for the
// preview to swap in at the next frame boundary; the transport (the preview's
// keys and seeks) and what the page shows of the run's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/web/page_run.h"
#include "content/content_dir.h"
#include "content/source_check.h"

namespace zemb::edit {

// The hooks that make a page run an editing one: the content below, the
// preview's keys on the canvas only, the part looped. Called as the run starts.
PageRunHooks sessionHooks();

// One edited source of `item` (a texture group 0..3 or a scene, part 0..5).
// Returns its problems (empty when it stands); a sound source becomes the
// content: before the run starts it is what gets built, afterwards it is
// swapped in at the next frame. A texture group is built anew a piece at a
// time over the following frames (the last good textures show meanwhile); a
// newer group edit starts that build again from the newest sources.
std::vector<SourceProblem> editSource(ContentItem item, int index, const std::string& text);

// A module dropped on the page. Returns "" and fills `ignored` with what the
// player will leave silent (as `zembtool music check` lists it), or the reason
// it cannot be played; a playable module replaces the music.
std::string editMusic(std::vector<std::uint8_t> bytes, std::vector<std::string>& ignored, std::size_t& ignoredCount);

// The score of the music tab: composed into the module, which replaces the
// music at the same position. Returns the score's problem (one, at its line),
// or nothing when the module plays.
std::vector<SourceProblem> editScore(const std::string& text);

// The content as edited so far (what a release of the page holds).
const ContentFiles& editedContent();

// The transport: a preview key (P, arrows, L, R, G, T) and a jump to a part (0..5) and time.
void pressKey(int key);
void seek(int part, float units);

struct SessionState {
    bool playing = false;  // the content is built and the frames run
    int part = 0;          // 0..5
    float units = 0;       // clock units into the part
    bool paused = false, loop = false, gamma = true;
    bool status = false;   // the status overlay is on
    int applied = 0;       // changes swapped in so far
    double appliedMs = 0;  // the last one: milliseconds from its check to the end of its swap
    std::string lastError; // why the last change did not stand ("" when it did)
    int building = 0;      // a texture change under way: its stage 1..buildStages; 0 when none
    int buildStages = 0;
};
SessionState state();

}  // namespace zemb::edit
