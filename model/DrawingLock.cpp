/*
 * Hands every CDrawingDataLock the same function-local static mutex, created on first call.
 */
#include "model/DrawingLock.h"

std::recursive_mutex& DrawingDataMutex()
{
    static std::recursive_mutex s_mutex;
    return s_mutex;
}
