#pragma once
// The program: command line, world, frame loop.
namespace kz {

/// Runs the game; returns the process exit code.
int RunApplication(int argc, const char* const* argv);

}  // namespace kz
