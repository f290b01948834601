#pragma once
// The state icons of the device-status lists and the rules that pick one
// for a CCM, an SCM, a USM or an LGM from the link state, the poll results
// and the device's status byte. Plain functions: they only read.
#include <cstdint>

#include "comm/StatusBuf.h"

class CManNetCommPoll;

// Index of an image in the shared strip of twelve 29 x 14 state icons.
enum DeviceStateIcon : int {
    DSI_UPPER_DOWN = 0,   // black bar: the level above is not in a normal state
    DSI_BOX_BLUE = 1,     // CCM connected, last poll fine
    DSI_BOX = 2,          // CCM without a controller (or without a listening port)
    DSI_BOX_BAR = 3,      // SCM flag 0x80 or 0x40
    DSI_BOX_RED = 4,      // CCM link starting/stopped or poll error; SCM flag 0x10; device state 7..15
    DSI_CIRCLE = 5,       // device state 0
    DSI_CIRCLE_GREEN = 6, // state 1 (free)
    DSI_CIRCLE_RED = 7,   // state 2
    DSI_OVAL = 8,         // state 3; SCM without any of the four flags
    DSI_OVAL_GREEN = 9,   // state 4 (free); SCM flag 0x20 alone
    DSI_OVAL_RED = 10,    // state 5
    DSI_OVAL_HALF = 11,   // state 6: red left half, green right half
};
constexpr int NUM_DEVICE_STATE_ICONS = 12;
constexpr int DEVICE_STATE_ICON_CX = 29;
constexpr int DEVICE_STATE_ICON_CY = 14;

// Where the rules read a CCM's link state and the poll results: the poll
// manager in the program, anything a test likes elsewhere.
class CDeviceStateSource {
public:
    virtual ~CDeviceStateSource() = default;
    virtual int GetIdxErr(int idxCCM) const = 0;
    virtual int IsConnected(int idxCCM) const = 0;
    virtual int IsPollError(int idxCCM) const = 0;
    // Null while there is no status buffer: nothing below a CCM is normal then.
    virtual const StatusBuf* GetStatusBuf() const = 0;
};

// The poll manager as a source. A null manager reads as links not started.
class CPollManagerStateSource : public CDeviceStateSource {
public:
    explicit CPollManagerStateSource(const CManNetCommPoll* pManNetCommPoll) : m_pManNetCommPoll(pManNetCommPoll) {}
    int GetIdxErr(int idxCCM) const override;
    int IsConnected(int idxCCM) const override;
    int IsPollError(int idxCCM) const override;
    const StatusBuf* GetStatusBuf() const override;

private:
    const CManNetCommPoll* m_pManNetCommPoll;
};

// Icon of a CCM: 4 while its link starts or after it stopped, 2 without a
// controller, 4 after a failed poll, else 1.
int GetCcmState(const CDeviceStateSource& src, int idxCCM);
// Icon of an SCM: 0 unless its CCM shows 1 and it has answered once; then
// from its flag byte: 0x80 or 0x40 -> 3, 0x10 -> 4, 0x20 -> 9, none -> 8.
int GetScmState(const CDeviceStateSource& src, int idxCCM, int idxSCM);
// Icon of a USM or LGM: 0 unless its SCM shows 8 or 9; then 5 + the state
// nibble for states 0..6 and 4 for 7..15.
int GetUsmState(const CDeviceStateSource& src, int idxCCM, int idxSCM, int idxUSM);
int GetLgmState(const CDeviceStateSource& src, int idxCCM, int idxSCM, int idxLGM);
