#pragma once
// The command line of hordeline-backend, with the environment and a config file behind it.
#include <string>
#include <vector>

#include "Server.h"

namespace backend {

struct Options {
    ServerConfig server;
    std::string command;                 // empty (serve), "backup" or "admin"
    std::vector<std::string> operands;   // backup: FILE; admin: ACTION, PLAYER
    bool help = false;
    std::string error;   // one line when the command line is bad

    static Options parse(const std::vector<std::string>& args);   // without the program name
    static std::string usage();
};

}  // namespace backend
