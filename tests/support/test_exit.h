// Observing exitProcess in tests: the handler throws ProcessExit instead of ending the process.
#pragma once

namespace zemb::test {

struct ProcessExit {
    int code;
};

// Installs a handler that throws ProcessExit{code}; uninstalls on destruction.
class ExitTrap {
public:
    ExitTrap();
    ~ExitTrap();
};

}  // namespace zemb::test
