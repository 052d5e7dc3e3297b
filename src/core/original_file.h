#pragma once
// Disconnecting an agent undoes what connecting wrote into its files. It needs the
// state of each file before the Client first wrote it (the oldest backup), and it
// leaves either a new text or no file at all.
#include <string>

namespace tovi {

// A configuration file as it was before the Client first wrote it.
struct OriginalFile {
    enum class State {
        unknown,  // no backup from before the first write (or one that already held our settings)
        absent,   // the file did not exist: the first connect created it
        present,  // text holds its bytes
    };
    State state = State::unknown;
    std::string text;

    static OriginalFile unknown() { return {}; }
    static OriginalFile absent() { return {State::absent, {}}; }
    static OriginalFile present(std::string bytes) { return {State::present, std::move(bytes)}; }
};

// What disconnecting leaves of one file.
struct DisconnectedFile {
    std::string text;
    // Connect created the file (its original is absent) and nothing of the user's is
    // left in it: the file is deleted instead of written.
    bool remove = false;
};

// The rules every remover keeps (each writer's inverse, text in and text out):
// - a current text that its writer would refuse to read is refused (the same error);
// - what connect writes is removed: the managed keys, tables and blocks, and every
//   marker comment line with the empty line after it;
// - when the user's part of the current text is the user's part of the original
//   (nothing changed since), the result is the original's bytes;
// - otherwise the user's part of the current text stays as it is, and the original's
//   own values of what connect replaced or removed come back, unless the current
//   text sets them itself; an original that holds our own settings gives none;
// - remove is set when the original is absent and nothing of the user's is left.

}  // namespace tovi
