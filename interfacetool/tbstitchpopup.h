// CTBStitchPopup: the small floating bar that opens beside a leading button of the current stitch
// parameter bar. From the group button it offers the stitch groups, from the type button the
// types of the bar's group (or the three fixed entries of group ID_STITCH_GROUP_CHANGE), each as a large
// picture button taken from CTBStitch's group and type tables.
//
// A release on one of its buttons reports the button's index (message 1245) and then its command
// (1236, -1 for a release on no button) to the notify window. While it shows, a mouse hook and a
// keyboard hook of the thread hide it on a click outside it or on any key; the hooks, their handles
// and their target are globals of this class alone, so one stitch popup shows at a time.
#pragma once

#include "interfacetool/dudtbar.h"
#include "platform/win32/appmessages.h"

class CTBStitchPopup : public CDudTBar
{
    DECLARE_DYNAMIC(CTBStitchPopup)
public:
    CTBStitchPopup() : m_nSide(128), m_nColumns(0) {}
    ~CTBStitchPopup() override;

    // One button per group whose first type slot is filled, in group order: 0 when a picture is
    // missing.
    int ShowGroups();
    // The filled slots of the group's row in order, without the Melco fill (ID_STITCH_MELCO_FILL): 0 for a
    // negative or unknown group, an empty row or a missing picture.
    int ShowTypes(int groupIndex);
    // The three fixed entries of group ID_STITCH_GROUP_CHANGE (ID_STITCH_CHANGE_COUNT, ID_STITCH_CHANGE_SIZE,
    // ID_STITCH_CHANGE_FAMILIES).
    int ShowFixedTypes();
    // count buttons of 41 x 42 with images of 33 x 35, button i with ids[i] and the picture
    // images[i] (owned by the bar): 0 for no entries or a missing picture.
    int SetButtonsWithImages(const int* images, const int* ids, int count);
    void SetColumns(int n) override;
    // Hides the popup when the screen point lies outside its window: 1; 0 when it lies inside or
    // the popup has no window.
    int HideIfOutside(CPoint screenPoint);
    // The popup whose hooks are installed, null while none shows.
    static CTBStitchPopup* GetHookTarget();

    int m_nSide; // 16 left, 32 above, 64 right, 128 below of the button it opens at
    int m_nColumns;

protected:
    int PopupSide() const override { return m_nSide; }
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnWindowPosChanged(WINDOWPOS* position);
    afx_msg void OnDestroy();
    afx_msg void OnNcPaint();
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // Whether a release may report its pick: while a lettering command runs, only for a selection
    // that holds lettering.
    bool pickAllowed() const;
    // Installs the hooks with this popup as their target (shown), or removes them (hidden).
    void setHooks(bool shown);
    static LRESULT CALLBACK mouseHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam);
};
