#include "app/app_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside any namespace.
static void InitTolvaneResource() { Q_INIT_RESOURCE(tolvane); }

void InitAppResources()
{
    static const bool done = (InitTolvaneResource(), true);
    (void)done;
}
