#pragma once
// One lock over the drawing data (record array, placement arrays and each
// record's view pointer). The cycle-complete callback and the e-board sender
// hold it for one whole walk; the window thread holds it around every change
// that grows, frees, moves or removes records or placements, and around
// registering and unregistering a view. It is recursive so an editing step
// that holds it may call a helper that takes it again.
#include <mutex>

std::recursive_mutex& DrawingDataMutex();

class CDrawingDataLock {
public:
    CDrawingDataLock() : m_lock(DrawingDataMutex()) {}
    CDrawingDataLock(const CDrawingDataLock&) = delete;
    CDrawingDataLock& operator=(const CDrawingDataLock&) = delete;

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};
