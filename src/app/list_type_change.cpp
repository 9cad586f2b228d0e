#include "app/list_type_change.h"

void ChangeListType(MainWindow &)
{
}
