#include "join/join_command.h"

void StartJoin(MainWindow &)
{
}
