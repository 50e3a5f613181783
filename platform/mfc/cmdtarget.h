// Command targets, message maps and command user-interface updates.
#ifndef ZUVO_MFC_CMDTARGET_H
#define ZUVO_MFC_CMDTARGET_H

#include "platform/mfc/afx.h"
#include "platform/mfc/afxres.h"

#include <commctrl.h>
#include <windows.h>

#include <string.h>

#ifndef afx_msg
#define afx_msg
#endif

// Defines how commands and window messages are tied to member functions. The ON_ macros between
// BEGIN_MESSAGE_MAP and END_MESSAGE_MAP fill a static array, where a handler is stored as AFX_PMSG
// beside an AfxSig value that tells its real signature. CCmdTarget::OnCmdMsg searches these arrays
// from the derived class towards the base and calls the match with its signature restored. CCmdUI
// travels the same route during an update, and the handler calls back into it. Macro, AfxSig value
// and dispatcher case must stay in step, because the compiler can't check the restored call.
class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// Notification codes passed to OnCmdMsg besides the control notifications of WM_COMMAND.
#define CN_COMMAND 0
// All 32 bits are set, while control and notification codes are cut to 16 bits in the map, so a
// code of -1 (0xFFFF) can't be mistaken for an update.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Private messages of the class library.
#define WM_QUERYAFXWNDPROC 0x0360
// These numbers lie between WM_AFXFIRST (0x0360) and WM_AFXLAST (0x037F) of the Windows headers,
// below WM_USER (0x0400), so they don't clash with messages that window classes number from
// WM_USER.
#define WM_SIZEPARENT 0x0361
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_RECALCPARENT 0x0368
#define WM_SIZECHILD 0x0369
#define WM_KICKIDLE 0x036A
// The MLF_ values are single bits and can be combined: 0x0001 | 0x0004 gives 0x0005.
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// A control's own message map receives the notifications its parent gets about it under these
// messages (WM_COMMAND and WM_NOTIFY offset by it): reflected messages.
#define WM_REFLECT_BASE 0xBC00

#ifndef WM_CTLCOLOR
// Win32 sends a separate WM_CTLCOLOR message for each kind of control; the one number here is what
// an ON_WM_CTLCOLOR entry is filed under.
#define WM_CTLCOLOR 0x0019
#endif

// The common storage type of handlers. Calling through it directly is right only for handlers that
// take nothing and return nothing.
typedef void (CCmdTarget::*AFX_PMSG)();

// Converts between pointer-to-member-function types of one size: message-map entries store every
// handler as AFX_PMSG and the dispatcher converts it back to the signature the entry names.
template <class To, class From> inline To afxPmfCast(From from)
{
    // Member pointers can differ in size with the inheritance of their class; a mismatch must stop
    // the build, as the copy below would lose or invent bytes.
    static_assert(sizeof(To) == sizeof(From), "member function pointers of one size");
    To to;
    // Copies the representation unchanged, without adjusting for a base class. The macros
    // therefore use static_cast to reach the common base class, and this copy just to change the
    // signature.
    memcpy((void*)&to, (const void*)&from, sizeof to);
    return to;
}

// How a message-map entry's handler is called.
enum AfxSig {
    // Must stay 0 and distinct from the other values: FindMessageEntry stops at it, so an entry
    // carrying it would hide those behind it.
    AfxSig_end = 0,
    // command targets
    AfxSigCmd_v,        // void ()
    // The id is passed because one handler serves a whole range and has to tell the commands
    // apart.
    AfxSigCmd_RANGE,    // void (UINT id)
    // Used for single ids and for ranges; OnCmdMsg goes on to the next matching entry after FALSE.
    AfxSigCmd_EX,       // BOOL (UINT id): FALSE continues routing
    // Returns nothing, so the handler asks for further routing through CCmdUI::ContinueRouting
    // instead.
    AfxSigCmdUI,        // void (CCmdUI*)
    // The handler's answer to the control goes through the LRESULT pointer, not through a return
    // value.
    AfxSigNotify_v,     // void (NMHDR*, LRESULT*)
    AfxSigNotify_RANGE, // void (UINT id, NMHDR*, LRESULT*)
    // The BOOL tells whether routing ends; the result for the control still goes through the
    // LRESULT pointer.
    AfxSigNotify_EX,    // BOOL (UINT id, NMHDR*, LRESULT*): FALSE continues routing
    // Takes no id, unlike AfxSigCmd_EX, since a reflected entry belongs to the control itself.
    AfxSigCmd_b,        // BOOL (): reflected command, FALSE lets the parent handle it too
    AfxSigNotify_b,     // BOOL (NMHDR*, LRESULT*): reflected notification, the same
    // window messages
    AfxSig_vv,       // void ()
    // The int becomes the result of WM_CREATE, where -1 makes the creation fail.
    AfxSig_is,       // int (LPCREATESTRUCT)
    // Kept apart from AfxSig_vwww because here the last two arguments are signed.
    AfxSig_vwii,     // void (UINT, int, int)
    AfxSig_vii,      // void (int, int)
    AfxSig_bD,       // BOOL (CDC*)
    // Shared by the mouse button and move messages, whose handlers differ in name but not in
    // shape.
    AfxSig_vwp,      // void (UINT, CPoint)
    // The middle argument must be a signed short: the wheel reports +120 for one notch forward and
    // -120 for one notch back.
    AfxSig_bwsp,     // BOOL (UINT, short, CPoint)
    AfxSig_vwww,     // void (UINT, UINT, UINT)
    AfxSig_vwwW,     // void (UINT, UINT, CScrollBar*)
    // Pointer-sized, since a timer id can hold a pointer in a 64-bit build.
    AfxSig_vt,       // void (UINT_PTR)
    AfxSig_bWww,     // BOOL (CWnd*, UINT, UINT)
    // Shared by the focus and capture messages, which name one other window.
    AfxSig_vW,       // void (CWnd*)
    AfxSig_vMwb,     // void (CMenu*, UINT, BOOL)
    AfxSig_vbWW,     // void (BOOL, CWnd*, CWnd*)
    AfxSig_vbw,      // void (BOOL, UINT)
    AfxSig_lp,       // LRESULT (CPoint)
    AfxSig_vMMI,     // void (MINMAXINFO*)
    AfxSig_vPOS,     // void (WINDOWPOS*)
    AfxSig_vwWb,     // void (UINT, CWnd*, BOOL)
    AfxSig_vbd,      // void (BOOL, DWORD)
    AfxSig_viSS,     // void (int, LPSTYLESTRUCT)
    AfxSig_vWp,      // void (CWnd*, CPoint)
    // Also used for LPDELETEITEMSTRUCT; the handlers differ just in the struct their second
    // argument points to.
    AfxSig_vOWNER,   // void (int, LPDRAWITEMSTRUCT or LPMEASUREITEMSTRUCT)
    // Separate from AfxSig_vOWNER because the comparison result has to be returned.
    AfxSig_iCOMPARE, // int (int, LPCOMPAREITEMSTRUCT)
    AfxSig_wv,       // UINT ()
    AfxSig_hDWw,     // HBRUSH (CDC*, CWnd*, UINT)
    // The raw form used by ON_MESSAGE: both parameters are handed over undecoded.
    AfxSig_lwl,      // LRESULT (WPARAM, LPARAM)
    AfxSig_vwl,      // void (WPARAM, LPARAM) of WM_DROPFILES-like messages: void (HDROP)
};

// One row of a message map. The macros below initialize it by position, so changing the order of
// the fields means changing each of those macros.
struct AFX_MSGMAP_ENTRY {
    // Reflected entries add WM_REFLECT_BASE: WM_COMMAND (0x0111) becomes 0xBD11 and WM_NOTIFY
    // (0x004E) becomes 0xBC4E, so a parent's ordinary entries never match them.
    UINT nMessage; // window message
    // Compared for equality, so the macros must store a code in the same form in which OnCmdMsg
    // looks it up: 16 bits, or the full CN_UPDATE_COMMAND_UI.
    UINT nCode;    // control or notification code, or a registered message's id pointer
    UINT nID;      // first control id (0 for window messages)
    // Inclusive, and equal to nID for a single command. An entry from 100 to 109 matches 100, 105
    // and 109 but not 110.
    UINT nLastID;  // last control id of a range
    // Wide enough for an address: ON_REGISTERED_MESSAGE stores that of its id variable here and
    // leaves nCode 0.
    UINT_PTR nSig; // AfxSig, or the address of a registered message id for AfxSig_lwl
    // Must be converted back to the signature named by nSig before the call.
    AFX_PMSG pfn;
};

// One class's table and the link to its base's table; following the links visits the classes from
// derived to base.
struct AFX_MSGMAP {
    // A function instead of a table address, so the base's table is built when first asked for and
    // no order of static initialization matters. NULL in the root.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // Ends with an AfxSig_end entry, which is the sole mark of its length.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by OnCmdMsg when the caller wants to know who would handle a command without running it.
struct AFX_CMDHANDLERINFO {
    // The object whose map held the entry.
    CCmdTarget* pTarget;
    // In stored form, without its signature, so it isn't enough by itself to make the call.
    AFX_PMSG pmf;
};

// Extra data of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
    // Where the handler puts its answer to the control.
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Leaves the class in its protected section, so members declared after it need their own access
// label.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// Defines both functions of DECLARE_MESSAGE_MAP and leaves the second open inside its array, so
// just entry macros may follow until END_MESSAGE_MAP. The virtual GetMessageMap finds the most
// derived map; the static one lets a derived class name this map as its base. The entry macros
// rely on the ThisClass typedef made here.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                        \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                          \
    {                                                                                                        \
        typedef theClass ThisClass;                                                                          \
        typedef baseClass TheBaseClass;                                                                      \
        (void)sizeof(ThisClass*);                                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the end entry, closes the array and returns the map. Without that entry FindMessageEntry
// would run past the table. Taking the base's function by name means that baseClass must itself
// have a message map, declared or inherited.
#define END_MESSAGE_MAP()                                                                                    \
    {                                                                                                        \
        0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0                                                                  \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

// Converts a handler of any signature to the entry's stored type; the dispatcher converts it back.
#define AFX_WNDFN(type, fn) (static_cast<AFX_PMSG>(afxPmfCast<void (CWnd::*)()>(static_cast<type>(fn))))

// The handler already has the stored signature, so static_cast alone is enough. It also rejects a
// handler with other parameters and picks the right one among overloads.
#define ON_COMMAND(id, fn)                                                                                   \
    {WM_COMMAND, CN_COMMAND,  (UINT)(id),                                                                    \
     (UINT)(id), AfxSigCmd_v, static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(&ThisClass::fn))},
// Both ends belong to the range: 200 to 204 covers five commands. With id above idLast the entry
// matches nothing.
#define ON_COMMAND_RANGE(id, idLast, fn)                                                                     \
    {WM_COMMAND,                                                                                             \
     CN_COMMAND,                                                                                             \
     (UINT)(id),                                                                                             \
     (UINT)(idLast),                                                                                         \
     AfxSigCmd_RANGE,                                                                                        \
     afxPmfCast<AFX_PMSG>(                                                                                   \
         static_cast<void (CCmdTarget::*)(UINT)>(static_cast<void (ThisClass::*)(UINT)>(&ThisClass::fn)))},
// For a handler that may decline. After FALSE the search continues with later entries of this map
// and then with the base maps.
#define ON_COMMAND_EX(id, fn)                                                                                \
    {WM_COMMAND,                                                                                             \
     CN_COMMAND,                                                                                             \
     (UINT)(id),                                                                                             \
     (UINT)(id),                                                                                             \
     AfxSigCmd_EX,                                                                                           \
     afxPmfCast<AFX_PMSG>(                                                                                   \
         static_cast<BOOL (CCmdTarget::*)(UINT)>(static_cast<BOOL (ThisClass::*)(UINT)>(&ThisClass::fn)))},
// The range form shares AfxSigCmd_EX with the single form, as the dispatcher passes the id in
// both.
#define ON_COMMAND_EX_RANGE(id, idLast, fn)                                                                  \
    {WM_COMMAND,                                                                                             \
     CN_COMMAND,                                                                                             \
     (UINT)(id),                                                                                             \
     (UINT)(idLast),                                                                                         \
     AfxSigCmd_EX,                                                                                           \
     afxPmfCast<AFX_PMSG>(                                                                                   \
         static_cast<BOOL (CCmdTarget::*)(UINT)>(static_cast<BOOL (ThisClass::*)(UINT)>(&ThisClass::fn)))},
// Stored under WM_COMMAND with the update code, so it can stand beside an ON_COMMAND entry of the
// same id without either matching for the other.
#define ON_UPDATE_COMMAND_UI(id, fn)                                                                         \
    {WM_COMMAND,                                                                                             \
     CN_UPDATE_COMMAND_UI,                                                                                   \
     (UINT)(id),                                                                                             \
     (UINT)(id),                                                                                             \
     AfxSigCmdUI,                                                                                            \
     afxPmfCast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(CCmdUI*)>(                                        \
         static_cast<void (ThisClass::*)(CCmdUI*)>(&ThisClass::fn)))},
// The handler gets no separate id argument; it reads m_nID of the CCmdUI to tell the items apart.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn)                                                           \
    {WM_COMMAND,                                                                                             \
     CN_UPDATE_COMMAND_UI,                                                                                   \
     (UINT)(id),                                                                                             \
     (UINT)(idLast),                                                                                         \
     AfxSigCmdUI,                                                                                            \
     afxPmfCast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(CCmdUI*)>(                                        \
         static_cast<void (ThisClass::*)(CCmdUI*)>(&ThisClass::fn)))},
// The code is cut to 16 bits because OnCmdMsg looks up the low word. The handler learns neither
// code nor id, so it has to be specific to both.
#define ON_CONTROL(code, id, fn)                                                                             \
    {WM_COMMAND,  (UINT)(WORD)(code),                                                                        \
     (UINT)(id),  (UINT)(id),                                                                                \
     AfxSigCmd_v, static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(&ThisClass::fn))},
// Gives the handler the control's id but not the code, so one function used for two codes can't
// tell them apart.
#define ON_CONTROL_RANGE(code, id, idLast, fn)                                                               \
    {WM_COMMAND,                                                                                             \
     (UINT)(WORD)(code),                                                                                     \
     (UINT)(id),                                                                                             \
     (UINT)(idLast),                                                                                         \
     AfxSigCmd_RANGE,                                                                                        \
     afxPmfCast<AFX_PMSG>(                                                                                   \
         static_cast<void (CCmdTarget::*)(UINT)>(static_cast<void (ThisClass::*)(UINT)>(&ThisClass::fn)))},
// Notification codes are often negative, and the WORD cast makes them comparable: NM_CLICK is -2,
// stored as 0xFFFE, which is also the low word that OnCmdMsg extracts.
#define ON_NOTIFY(code, id, fn)                                                                              \
    {WM_NOTIFY,                                                                                              \
     (UINT)(WORD)(code),                                                                                     \
     (UINT)(id),                                                                                             \
     (UINT)(id),                                                                                             \
     AfxSigNotify_v,                                                                                         \
     afxPmfCast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(                               \
         static_cast<void (ThisClass::*)(NMHDR*, LRESULT*)>(&ThisClass::fn)))},
// The id comes first in the handler's parameters, ahead of the header and the result pointer.
#define ON_NOTIFY_RANGE(code, id, idLast, fn)                                                                \
    {WM_NOTIFY,                                                                                              \
     (UINT)(WORD)(code),                                                                                     \
     (UINT)(id),                                                                                             \
     (UINT)(idLast),                                                                                         \
     AfxSigNotify_RANGE,                                                                                     \
     afxPmfCast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(                         \
         static_cast<void (ThisClass::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::fn)))},
// The handler receives the id even though the entry names a single one, because the signature is
// shared with the range form.
#define ON_NOTIFY_EX(code, id, fn)                                                                           \
    {WM_NOTIFY,                                                                                              \
     (UINT)(WORD)(code),                                                                                     \
     (UINT)(id),                                                                                             \
     (UINT)(id),                                                                                             \
     AfxSigNotify_EX,                                                                                        \
     afxPmfCast<AFX_PMSG>(static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(                         \
         static_cast<BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::fn)))},
// Combines the inclusive id range with a handler that can let the search go on by answering FALSE.
#define ON_NOTIFY_EX_RANGE(code, id, idLast, fn)                                                             \
    {WM_NOTIFY,                                                                                              \
     (UINT)(WORD)(code),                                                                                     \
     (UINT)(id),                                                                                             \
     (UINT)(idLast),                                                                                         \
     AfxSigNotify_EX,                                                                                        \
     afxPmfCast<AFX_PMSG>(static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(                         \
         static_cast<BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::fn)))},

// Reflected notifications in a control's own map (id 0: the control itself).
#define ON_CONTROL_REFLECT(code, fn)                                                                         \
    {WM_COMMAND + WM_REFLECT_BASE,                                                                           \
     (UINT)(WORD)(code),                                                                                     \
     0,                                                                                                      \
     0,                                                                                                      \
     AfxSigCmd_v,                                                                                            \
     static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(&ThisClass::fn))},
// A FALSE answer makes OnCmdMsg report the notification as unhandled if no further entry takes it,
// which leaves it open to the parent.
#define ON_CONTROL_REFLECT_EX(code, fn)                                                                      \
    {WM_COMMAND + WM_REFLECT_BASE,                                                                           \
     (UINT)(WORD)(code),                                                                                     \
     0,                                                                                                      \
     0,                                                                                                      \
     AfxSigCmd_b,                                                                                            \
     afxPmfCast<AFX_PMSG>(                                                                                   \
         static_cast<BOOL (CCmdTarget::*)()>(static_cast<BOOL (ThisClass::*)()>(&ThisClass::fn)))},
// Counts as handled once the handler has run; a control that wants to share the notification needs
// the _EX form.
#define ON_NOTIFY_REFLECT(code, fn)                                                                          \
    {WM_NOTIFY + WM_REFLECT_BASE,                                                                            \
     (UINT)(WORD)(code),                                                                                     \
     0,                                                                                                      \
     0,                                                                                                      \
     AfxSigNotify_v,                                                                                         \
     afxPmfCast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(                               \
         static_cast<void (ThisClass::*)(NMHDR*, LRESULT*)>(&ThisClass::fn)))},
// Uses AfxSigNotify_b instead of AfxSigNotify_EX, as its handler has no id parameter; mixing the
// two would shift the arguments.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                                       \
    {WM_NOTIFY + WM_REFLECT_BASE,                                                                            \
     (UINT)(WORD)(code),                                                                                     \
     0,                                                                                                      \
     0,                                                                                                      \
     AfxSigNotify_b,                                                                                         \
     afxPmfCast<AFX_PMSG>(static_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(                               \
         static_cast<BOOL (ThisClass::*)(NMHDR*, LRESULT*)>(&ThisClass::fn)))},

// BN_CLICKED is 0, the same as CN_COMMAND, so this matches exactly what ON_COMMAND with the same
// id matches. If both are in one map, the first wins.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
// A button sends this code only with certain styles, such as BS_NOTIFY.
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
// Arrives after the edit control has redrawn its text, and also when a program sets the text of a
// single-line control, so a handler that sets text can trigger itself.
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
// Arrives before the altered text is drawn, which makes it the place to resize the control, while
// EN_CHANGE comes after the drawing.
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
// At this moment the edit part of a combo box still shows the old text; read the selected list
// item instead.
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
// Tells that the choice was accepted, whereas CBN_SELCHANGE also comes while the user moves
// through the list.
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
// Sent for typing in the edit part, not for picking from the list.
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
// Comes before the list becomes visible, so a handler can still fill it.
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
// LBN_SELCHANGE and CBN_SELCHANGE are both 1, so just the id keeps a list box and a combo box
// apart. The list box needs the LBS_NOTIFY style to send it.
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)

// Window messages with their handler's fixed name and signature.
#define AFX_WM_ENTRY(msg, sig, type, name) {msg, 0, 0, 0, sig, AFX_WNDFN(type, &ThisClass::name)},
// Like the other ON_WM_ macros it takes no arguments: the class must have a handler of this name
// and signature, or the cast in AFX_WM_ENTRY doesn't compile.
#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
// Child windows still exist at this point, so a handler can still read from them.
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AfxSig_vv, void (CWnd::*)(), OnDestroy)
// The last message a window receives; its children are already gone.
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, AfxSig_vv, void (CWnd::*)(), OnNcDestroy)
// The default action destroys the window, so a handler that doesn't pass the message on keeps it
// open.
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AfxSig_vv, void (CWnd::*)(), OnClose)
// The handler has to validate the update region, as BeginPaint does, or Windows keeps sending the
// message.
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AfxSig_vv, void (CWnd::*)(), OnPaint)
#define ON_WM_NCPAINT() AFX_WM_ENTRY(WM_NCPAINT, AfxSig_vv, void (CWnd::*)(), OnNcPaint)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AfxSig_vv, void (CWnd::*)(), OnSysColorChange)
// The arguments are the kind of sizing and the new client width and height; both are 0 for a
// minimized window.
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnSize)
// Gives the position of the client area, not that of the window frame.
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, AfxSig_vii, void (CWnd::*)(int, int), OnMove)
// A nonzero answer tells Windows that the background is done.
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, AfxSig_bD, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
// The point is in client coordinates and can be negative while the mouse is captured, hence
// signed.
#define ON_WM_LBUTTONDOWN()                                                                                  \
    AFX_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonUp)
// Needs the CS_DBLCLKS class style. The first click has already arrived as a normal button-down,
// so its handler runs before this one.
#define ON_WM_LBUTTONDBLCLK()                                                                                \
    AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN()                                                                                  \
    AFX_WM_ENTRY(WM_RBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK()                                                                                \
    AFX_WM_ENTRY(WM_RBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN()                                                                                  \
    AFX_WM_ENTRY(WM_MBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseMove)
// Same signature as the client version but another meaning: the UINT is a hit-test code and the
// point is in screen coordinates.
#define ON_WM_NCLBUTTONDOWN()                                                                                \
    AFX_WM_ENTRY(WM_NCLBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONDBLCLK()                                                                              \
    AFX_WM_ENTRY(WM_NCLBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcLButtonDblClk)
// The point is in screen coordinates, unlike that of the other client-area mouse messages.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    AFX_WM_ENTRY(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL (CWnd::*)(UINT, short, CPoint), OnMouseWheel)
// The arguments are key code, repeat count and flags; a held key can be reported with a count
// above 1.
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)
// The first argument is a character code, not the virtual key that OnKeyDown gets.
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnChar)
// Sent for keys pressed with Alt and for F10; a handler that swallows it also disables the menu
// keys.
#define ON_WM_SYSKEYDOWN()                                                                                   \
    AFX_WM_ENTRY(WM_SYSKEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)
// The scroll bar argument is meant for a control; a window's own standard scroll bar has no
// control behind it.
#define ON_WM_HSCROLL()                                                                                      \
    AFX_WM_ENTRY(WM_HSCROLL, AfxSig_vwwW, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL()                                                                                      \
    AFX_WM_ENTRY(WM_VSCROLL, AfxSig_vwwW, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
// One handler serves all timers of the window and tells them apart by the id.
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AfxSig_vt, void (CWnd::*)(UINT_PTR), OnTimer)
// TRUE ends the processing; otherwise the default handling may set another cursor.
#define ON_WM_SETCURSOR()                                                                                    \
    AFX_WM_ENTRY(WM_SETCURSOR, AfxSig_bWww, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
// The argument is the window that loses the focus.
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnSetFocus)
// The argument is the window that gains the focus, the reverse of OnSetFocus.
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnKillFocus)
// The argument is the window that takes the capture. It also comes after the window's own
// ReleaseCapture.
#define ON_WM_CAPTURECHANGED()                                                                               \
    AFX_WM_ENTRY(WM_CAPTURECHANGED, AfxSig_vW, void (CWnd::*)(CWnd*), OnCaptureChanged)
// Comes before the popup is shown, which is the time to bring its items up to date. The BOOL is
// nonzero for the window menu.
#define ON_WM_INITMENUPOPUP()                                                                                \
    AFX_WM_ENTRY(WM_INITMENUPOPUP, AfxSig_vMwb, void (CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
// Reaches both the child that loses activation and the one that gains it; the BOOL tells which of
// the two is being notified.
#define ON_WM_MDIACTIVATE()                                                                                  \
    AFX_WM_ENTRY(WM_MDIACTIVATE, AfxSig_vbWW, void (CWnd::*)(BOOL, CWnd*, CWnd*), OnMDIActivate)
// The UINT is 0 when the change comes from a ShowWindow call.
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, AfxSig_vbw, void (CWnd::*)(BOOL, UINT), OnShowWindow)
// Answers with a hit-test code for a point in screen coordinates, which decides whether later
// mouse messages are client or non-client ones.
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, AfxSig_lp, LRESULT (CWnd::*)(CPoint), OnNcHitTest)
// The handler edits the struct in place. Windows can send this before WM_CREATE, so it must not
// depend on what OnCreate sets up.
#define ON_WM_GETMINMAXINFO()                                                                                \
    AFX_WM_ENTRY(WM_GETMINMAXINFO, AfxSig_vMMI, void (CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
// Comes before the change, and edits to the struct still alter the outcome.
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanging)
// The default handling of this message is what sends WM_SIZE and WM_MOVE; a handler that keeps it
// to itself stops OnSize and OnMove.
#define ON_WM_WINDOWPOSCHANGED()                                                                             \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
// The arguments are the activation state, the other window involved and whether this window is
// minimized.
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, AfxSig_vwWb, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ACTIVATEAPP()                                                                                  \
    AFX_WM_ENTRY(WM_ACTIVATEAPP, AfxSig_vbd, void (CWnd::*)(BOOL, DWORD), OnActivateApp)
// The int is GWL_STYLE or GWL_EXSTYLE and tells which set of styles the struct describes.
#define ON_WM_STYLECHANGED()                                                                                 \
    AFX_WM_ENTRY(WM_STYLECHANGED, AfxSig_viSS, void (CWnd::*)(int, LPSTYLESTRUCT), OnStyleChanged)
// The point is in screen coordinates, or (-1, -1) when the menu was asked for by keyboard, in
// which case the handler must choose a place.
#define ON_WM_CONTEXTMENU()                                                                                  \
    AFX_WM_ENTRY(WM_CONTEXTMENU, AfxSig_vWp, void (CWnd::*)(CWnd*, CPoint), OnContextMenu)
// Sent to the owner of the control; the int is the control's id, or 0 for a menu.
#define ON_WM_DRAWITEM()                                                                                     \
    AFX_WM_ENTRY(WM_DRAWITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
// The handler answers by writing the item's size into the struct.
#define ON_WM_MEASUREITEM()                                                                                  \
    AFX_WM_ENTRY(WM_MEASUREITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_DELETEITEM()                                                                                   \
    AFX_WM_ENTRY(WM_DELETEITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPDELETEITEMSTRUCT), OnDeleteItem)
// The answer is negative, zero or positive, as in other comparisons, and orders the items of a
// sorted owner-drawn list.
#define ON_WM_COMPAREITEM()                                                                                  \
    AFX_WM_ENTRY(WM_COMPAREITEM, AfxSig_iCOMPARE, int (CWnd::*)(int, LPCOMPAREITEMSTRUCT), OnCompareItem)
// The same message CCmdUI::SetCheck sends, so an answer containing DLGC_BUTTON makes the window
// receive BM_SETCHECK.
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, AfxSig_wv, UINT (CWnd::*)(), OnGetDlgCode)
// The returned brush is used after the handler has returned, so it must not be a local object that
// is destroyed on exit.
#define ON_WM_CTLCOLOR()                                                                                     \
    AFX_WM_ENTRY(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_EXITSIZEMOVE() AFX_WM_ENTRY(WM_EXITSIZEMOVE, AfxSig_vv, void (CWnd::*)(), OnExitSizeMove)
// Sent only after a request through TrackMouseEvent, which has to be repeated each time.
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, AfxSig_vv, void (CWnd::*)(), OnMouseLeave)

// For messages without an ON_WM_ macro. The number is fixed when the map is built, so it suits
// constants, not ids obtained at run time.
#define ON_MESSAGE(message, fn)                                                                              \
    {(UINT)(message), 0, 0, 0, AfxSig_lwl, AFX_WNDFN(LRESULT(CWnd::*)(WPARAM, LPARAM), &ThisClass::fn)},
// A registered message's id is read at dispatch time from the variable named here.
#define ON_REGISTERED_MESSAGE(nMessageVariable, fn)                                                          \
    {0xC002,                                                                                                 \
     0,                                                                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     (UINT_PTR)(UINT*)(&nMessageVariable),                                                                   \
     AFX_WNDFN(LRESULT(CWnd::*)(WPARAM, LPARAM), &ThisClass::fn)},

// Receives and routes commands through its message map.
class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    // Virtual so that deleting through a CCmdTarget pointer runs the derived destructor.
    virtual ~CCmdTarget();

    // Looks the command up in this object's message map and calls the handler. With pHandlerInfo
    // the handler is only reported, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Adds 1 to the application's wait count and has to be paired with EndWaitCursor, which passes
    // -1.
    void BeginWaitCursor();
    void EndWaitCursor();
    // Passes 0, so it leaves the pairing of the other two untouched.
    void RestoreWaitCursor();

    // Returns the first match at or after lpEntry, or NULL. Since lpEntry can point into the
    // middle of a table, a search can resume behind an earlier match.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                                    UINT nID);

protected:
    // Written out by hand, as the macros need a base class with a map and this is the root of the
    // chain.
    static const AFX_MSGMAP* GetThisMessageMap();
    // Overridden through BEGIN_MESSAGE_MAP; being virtual, it lets OnCmdMsg start at the actual
    // class of the object.
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state of one command's user interface (menu item, tool-bar button) during an update.
class CCmdUI
{
public:
    // DoUpdate skips 0 and ids whose low word is 0xFFFF, and reports success for them.
    UINT m_nID;
    // A position within the menu, not an id: the menu calls use MF_BYPOSITION. It must be kept
    // right if items are inserted or removed during an update.
    UINT m_nIndex;
    CMenu* m_pMenu;    // the menu of the item, or NULL
    CMenu* m_pSubMenu; // the popup the item opens, or NULL
    CWnd* m_pOther;    // another kind of owner (a bar), or NULL
    UINT m_nIndexMax;
    CMenu* m_pParentMenu;
    // Valid for one DoUpdate call, which clears it first; Enable sets it.
    BOOL m_bEnableChanged;
    // Cleared before an update handler is called and read right after it, so setting it before the
    // routing starts has no effect.
    BOOL m_bContinueRouting;

    // Starts with no owner, so the state calls reach nothing until m_pMenu or m_pOther is filled
    // in.
    CCmdUI();
    virtual ~CCmdUI() {}

    // An override should set m_bEnableChanged as well, or DoUpdate may replace the state when the
    // handler continues routing.
    virtual void Enable(BOOL bOn = TRUE);
    // A menu item has no third state, so 2 shows there as checked; a button receives the value
    // unchanged.
    virtual void SetCheck(int nCheck = 1); // 0 unchecked, 1 checked, 2 indeterminate
    // Calls the virtual SetCheck, so an override of that also takes effect here.
    virtual void SetRadio(BOOL bOn = TRUE);
    // NULL counts as an empty text; for a menu item the id and the enabled and checked state are
    // kept.
    virtual void SetText(LPCSTR lpszText);
    // Makes the dispatcher report the update as unhandled, so OnCmdMsg leaves this object at once,
    // without trying its other entries or base maps.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's route for an update handler; without one the item is enabled exactly when a
    // command handler exists (and bDisableIfNoHndler is set).
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

#endif
