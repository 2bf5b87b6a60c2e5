// Message boxes of the shell (an OK button only). With a display they are real dialogs;
// without one the text goes to stderr.
#pragma once

#include "platform/d3d/d3d8_types.h"

namespace zemb {

constexpr UINT kMessageBoxOk = 0;  // the type of every shell message box (MB_OK's value)

// The texts and captions of the shell's failure messages.
constexpr const char* kD3dErrorText = "d3d error";
constexpr const char* kNoDirectXText = "Get yourself DirectX 8.1 and THEN come back, PLZ";
constexpr const char* kNoDirectXCaption = "ERROR";
constexpr const char* kNoDefaultDeviceText = "Couldnt get default device";
constexpr const char* kNoDefaultDeviceCaption = "debug";
constexpr const char* kDeviceFailedText = "UnSuccesfully inited d3d!";
constexpr const char* kDeviceFailedCaption = "wiee!";

}  // namespace zemb
