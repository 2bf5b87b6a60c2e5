// The main window procedure's mapping from message to action.
#include <gtest/gtest.h>

#include "app/shell/window_procedure.h"

namespace zemb {
namespace {

// Each row pairs a message and the loading flag with the action expected. Destroy, Escape and
// Space each give one action whether or not loading is done, while Paint becomes the
// loading-screen paint only before loading is done.
TEST(MainWindowProcedure, MapsMessagesToActions) {
    using Kind = WindowMessage::Kind;
    using A = MainWindowAction;
    struct Case {
        WindowMessage message;
        bool loadingDone;
        MainWindowAction expected;
    };
    const Case cases[] = {
        {{Kind::Destroy}, false, A::FatalExit},
        {{Kind::Destroy}, true, A::FatalExit},
        {{Kind::KeyDown, kKeyEscape}, false, A::FatalExit},
        {{Kind::KeyDown, kKeyEscape}, true, A::FatalExit},
        {{Kind::KeyDown, kKeySpace}, false, A::SkipPart},
        {{Kind::KeyDown, kKeySpace}, true, A::SkipPart},
        {{Kind::KeyDown, kKeyReturn}, true, A::Default},
        {{Kind::Paint}, false, A::PaintLoadingScreen},
        {{Kind::Paint}, true, A::Default},
        {{Kind::MouseDown}, false, A::Default},
        {{Kind::Other}, false, A::Default},
    };
    // The enum class kind is cast to int so the failure message can stream it; the key is printed
    // too, even for messages built without one.
    for (const Case& c : cases)
        EXPECT_EQ(mainWindowAction(c.message, c.loadingDone), c.expected)
            << "kind " << static_cast<int>(c.message.kind) << " key " << c.message.key << " loaded " << c.loadingDone;
}

}  // namespace
}  // namespace zemb
