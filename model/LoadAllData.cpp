/*
 * Runs the debug-data load, then the InfoBDA load, in that order.
 */
#include "model/LoadAllData.h"

#include "model/DebugData.h"
#include "model/InfoBDA.h"

void LoadAllData()
{
    LoadDebugData();
    LoadInfoBDA();
}
