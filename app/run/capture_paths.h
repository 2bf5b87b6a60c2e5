// Where a capture may write, decided before anything renders: OUT is a folder
// (frames and music.wav) or a file ending in .mp4. Only the last level of the
// path is created; a folder that already holds files is refused unless
// --force, which first removes the files a capture makes; the destination
// must accept a new file. Frames and the video are written under temporary
// names and renamed when complete, so that no cut-short file ever carries a
// final name.
#pragma once

#include <string>

namespace zemb {

// "" when OUT names a folder or an .mp4 file, else why not (a name with
// another extension: "--capture name.txt" would silently make a folder).
std::string captureOutProblem(const std::string& out);

// frame_00000.png, frame_00001.png, ..., music.wav, and the temporary names
// of frames being written: the files a folder capture makes.
bool isCaptureFile(const std::string& name);
// The final and the temporary name of frame `index` in `folder`.
std::string captureFramePath(const std::string& folder, long long index);
std::string partialPath(const std::string& finalPath);

// Makes `folder` ready for frames: its parent exists, the folder is created
// if missing, holds nothing (or, with `force`, nothing of ours: those files
// are removed) and is writable. false with a one-line message.
bool prepareFrameFolder(const std::string& folder, bool force, std::string& error);

// Checks the folder an .mp4 goes to (created if only it is missing) and that
// a file can be made there. false with a one-line message.
bool prepareVideoDestination(const std::string& out, std::string& error);

}  // namespace zemb
