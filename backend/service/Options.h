#pragma once
// The command line of hordeline-backend.
#include <string>
#include <vector>

#include "Server.h"

namespace backend {

struct Options {
    ServerConfig server;
    bool help = false;
    std::string error;   // one line when the command line is bad

    static Options parse(const std::vector<std::string>& args);   // without the program name
    static const char* usage();
};

}  // namespace backend
