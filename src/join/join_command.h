#pragma once

class ListWindow;

// The join command: checks the list and its files (offering to remove those that cannot be read),
// shows the editing options that will apply, asks for the output file and joins the list into it.
void StartJoin(ListWindow &window);
