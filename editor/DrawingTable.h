#pragma once
// Edits of the drawing table g_InfoBDA made by the drawing-settings dialog:
// add a base drawing or a sub-drawing in the lowest free record, rename and
// re-path a drawing, delete a drawing (a base drawing with all of its
// sub-drawings) and move a drawing one place up or down in its list.
//
// A drawing is named by its position: idxMainBDI, its base drawing's place in
// tree order, and idxSubBDI, its place among that base drawing's
// sub-drawings, or -1 for the base drawing itself. Records never move except
// when an add grows the record array; delete and move only rewrite the
// position tables and counts. Entries of the position tables beyond the
// counts are left as they are.
//
// Every change is made under the drawing-data lock, so the cycle-complete
// callback and the e-board sender, which hold it for each walk, never see a
// freed array or a count that does not match its tables.
//
// Texts are NUL-terminated code page 949 bytes. A name longer than 255 bytes
// or a path longer than 259 bytes (or a null text) does not fit its field:
// the operation refuses it and changes nothing. The dialog checks the lengths
// first and tells the operator; the refusal only guarantees that nothing is
// ever written past a field.
#include <cstdint>

constexpr int32_t BDI_NAME_MAX_BYTES = 255;  // szName without its NUL
constexpr int32_t BDI_PATH_MAX_BYTES = 259;  // szImgFilePath without its NUL

// Index of a free record, growing the record array by 32 zeroed records
// (the old ones kept in their slots) when every record is in use. The record
// is not taken. -1 only when memory for the growth cannot be had.
int32_t AllocDrawingSlot();

// Adds a base drawing, with no sub-drawings, after the last one. Returns its
// idxMainBDI (the old nMainBDI), or -1 with the table unchanged when 128 base
// drawings exist already or a text does not fit.
int32_t AddBaseDrawing(const char* pszName, const char* pszImgFilePath);

// Adds a sub-drawing last under base drawing idxMainBDI. Returns its
// idxSubBDI (the old nSubBDI[idxMainBDI]), or -1 with the table unchanged when
// that base drawing has 128 sub-drawings already, does not exist, or a text
// does not fit.
int32_t AddSubDrawing(int32_t idxMainBDI, const char* pszName, const char* pszImgFilePath);

// Gives the drawing at the position a new name and image path; its
// placements and place in the tree stay. Returns 1, or 0 with the record
// unchanged when the position names no drawing or a text does not fit.
int ModifyDrawing(int32_t idxMainBDI, int32_t idxSubBDI, const char* pszName, const char* pszImgFilePath);

// Deletes the drawing at the position; a base drawing goes with all of its
// sub-drawings and the later base drawings move up one place with theirs.
// Freed records keep their name and path and lose their placements. A
// position that names no drawing changes nothing.
void DeleteDrawing(int32_t idxMainBDI, int32_t idxSubBDI);

// Swap the drawing with the one before (Up) or after (Down) it in its list;
// a base drawing takes its sub-drawings along, a sub-drawing stays under its
// base drawing. Return 1 when moved, 0 when it is first (Up) or last (Down)
// in its list or the position names no drawing; the table is then unchanged.
int MoveDrawingUp(int32_t idxMainBDI, int32_t idxSubBDI);
int MoveDrawingDown(int32_t idxMainBDI, int32_t idxSubBDI);
