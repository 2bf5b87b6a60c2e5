/*
 * While an ExitTrap lives, an exit request throws ProcessExit carrying its code; destruction
 * clears the handler.
 */
#include "support/test_exit.h"

#include "app/driver/demo_driver.h"

namespace zemb::test {

ExitTrap::ExitTrap() {
    setExitHandler([](int code) { throw ProcessExit{code}; });
}

ExitTrap::~ExitTrap() { setExitHandler(nullptr); }

}  // namespace zemb::test
