#pragma once

class ListWindow;

// The join command: checks the list, asks for the output file and joins the list into it.
void StartJoin(ListWindow &window);
