#include "app/new_list.h"

void ShowNewList(MainWindow &)
{
}
