#pragma once
// Disconnecting an agent undoes what connecting wrote into its files. It needs the
// state of each file before the Client first wrote it (the oldest backup), and it
// leaves either a new text or no file at all.
#include <string>

namespace tovi {

// A configuration file as it was before the Client first wrote it.
struct OriginalFile {
    enum class State {
        unknown,  // no backup from before the first write (or one that already held
                  // our settings, which gives nothing back either way)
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

// The rules every remover keeps (each writer's inverse, text in and text out, told
// our gateways and keys: OurSettings):
// - a current text that its writer would refuse (to read, or to write over) is
//   refused with the same error;
// - a value is connect's when it is what connect writes there: an address that names
//   one of our gateways, one of our keys (or, in the JSON files, a key in the object
//   of an address of ours: connect writes them together), something named after us,
//   or a fixed value in a text that holds our settings. A value the user changed after
//   connecting is the user's and stays where it is;
// - a text holds our settings when it holds an address or key of ours, our marker
//   comment or our key variable's name, or applies our profile. Names alone are no
//   sign (a table or provider named after us that points elsewhere is the user's copy
//   or an earlier version's leftover), nor are the fixed values: the user may set them
//   too. Two values count as ours in the current text though they mark no original:
//   claude_desktop_config.json's "3p" (all connect writes there) and our profile's
//   listing in _meta.json (it must not outlive the profile);
// - a text that holds nothing of ours comes back byte for byte, whatever the
//   original: so removing twice changes nothing more, and remove(text, unknown, ours)
//   leaves text unchanged exactly when it holds nothing of ours;
// - what connect writes is removed: the managed keys, tables and blocks, and every
//   marker comment line with the empty line after it;
// - an original that holds our settings (an earlier connect's file, or the connected
//   file itself when no backup is older than the first connect) gives no values back;
// - otherwise, when the user's part of the current text is the user's part of the
//   original (nothing changed since), the result is the original's bytes;
// - otherwise the user's part of the current text stays as it is, and the original's
//   own values of what connect replaced or removed come back, unless the current
//   text sets them itself;
// - remove is set when the original is absent and nothing of the user's is left. The
//   Claude Desktop gateway profile is a file wholly ours: it goes when nothing of the
//   user's is left, unless the user's own file stood there before connect (an
//   original present without our settings).

}  // namespace tovi
