#include "filelist/sort_wizard.h"

void ShowSortWizard(MainWindow &)
{
}
