// The command objects of the pattern editor's canvas: CPatEditCmd, the interface every tool of the
// canvas answers, and its four family bases: CPatEditCmd2 (the handle commands that drag the
// selection), CPatEditCmd3 (the drawing commands), CPatEditCmd4 (the needle-point commands) and
// CPatEditCmd5 (the selection command).
//
// The canvas (CPatEditDesignWnd) owns its commands: it creates one per tool, hands it every mouse
// and key event with the pointer in design millimetres (y up) and deletes it when another command
// takes its place; a command never deletes itself. A command edits the pattern (PatEditPattern)
// directly, records one undo step before each change (PatEditPattern::PushUndo, directly or through
// Commit), keeps its rubber bands and preview copies in the pattern's temporary list, and reports
// through window messages: 1131 to the canvas's parent (status texts), 1134 and 1135 to the canvas
// (render the pattern layer, redraw the work layer), 1132 and 1136 to the Pattern Editor dialog,
// the canvas's grandparent.
//
// Results: the mouse operations answer 0 when the input was refused (no pattern, a locked
// pattern) or, for the concrete commands, after they acted; the base's non-zero answers tell a
// subclass to go on. OnKey answers 0 for a consumed key. The classes are serial (schema 1, made by
// name) but never archived: Serialize stays CObject's.
#pragma once

#include "elements/pointd.h"
#include "platform/mfc/afxstring.h"
#include "platform/win32/appmessages.h"

class CPatEditDesignWnd;
class PatEditPattern;
class CElement;

// Cursor ids that commands give the canvas.
enum : int {
    kPatCursorArrow = 32512,
};

class CPatEditCmd : public CObject
{
    DECLARE_SERIAL(CPatEditCmd)
public:
    CPatEditCmd();
    CPatEditCmd(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd() override;

    // 1 when there is a pattern and neither its temporary list nor its pending needles exist: the
    // canvas runs Undo (726) and Redo (727) only when every command it holds allows it.
    virtual int Allows(int commandId);
    // 0 without a pattern or on a locked one; else the press is accepted (idle 0) and 1.
    virtual int OnLButtonDown(UINT flags, const CPointD& point);
    // 1 when there is an unlocked pattern and a press was accepted (or the command starts so).
    virtual int OnLButtonUp(UINT flags, const CPointD& point);
    // 0 without an unlocked pattern; else shows the position (1131), asks for the work layer
    // (1135) and answers 1 once a press was accepted, 0 before.
    virtual int OnMouseMove(UINT flags, const CPointD& point);
    virtual int OnLButtonDblClk(UINT flags, const CPointD& point);
    // 0 means the command handled the right button and the canvas shows no menu of its own.
    virtual int OnRButton(UINT flags, const CPointD& point);
    // 0: the key was consumed. The base consumes none.
    virtual int OnKey(UINT virtualKey, UINT keyFlags);
    // Records an undo step (the transform commands also apply their previews). 0.
    virtual int Commit();
    // The status texts: the first the point ("%0.2lf, %0.2lf" mm, or "%0.3lf" inches), the
    // second the command's measure of `extra` (the base gives ""). Answers 1 for inches.
    virtual int FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second);

    int GetId() const { return m_id; }
    CPatEditDesignWnd* GetCanvas() const { return m_canvas; }
    PatEditPattern* GetPattern() const { return m_pattern; }
    const CPointD& GetAnchor() const { return m_anchor; }

protected:
    // A message to the canvas (1134, 1135); nothing without a canvas window.
    void SendToCanvas(UINT message);
    // FormatStatus for the point and extra, then 1131 with both texts.
    void ShowStatus(const CPointD* point, const void* extra);
    // 1131 to the canvas's parent with the two texts.
    void SendStatus(const CString& first, const CString& second);
    void SetCanvasCursor(int cursorId);
    // The system drag width in millimetres at the pattern's zoom.
    double DragThreshold() const;
    // True when the point lies outside the drag threshold around the anchor (either axis).
    bool BeyondDrag(const CPointD& point) const;
    // The first-text format of FormatStatus for a point: the shared part of every override.
    int FormatPoint(const CPointD& value, CString& text) const;
    // The base's first text, and the second the offset of `to` from `from` (the anchor when null)
    // when `to` is given: the status of every command that measures a drag.
    int FormatWithOffset(const CPointD* point, const CPointD* to, CString& first, CString& second,
                         const CPointD* from = nullptr);
    // A pattern that takes mouse input: present and not locked.
    bool Editable() const;

    int m_id = 0;
    CPatEditDesignWnd* m_canvas = nullptr;
    PatEditPattern* m_pattern = nullptr;
    CPointD m_anchor;
    int m_idle = 1;
};

// Base of the handle commands: they refuse the right button while preview copies exist, and
// their second status text is the offset of the extra point from the anchor.
class CPatEditCmd2 : public CPatEditCmd
{
    DECLARE_SERIAL(CPatEditCmd2)
public:
    CPatEditCmd2() = default;
    CPatEditCmd2(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);

    int OnRButton(UINT flags, const CPointD& point) override;
    int FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second) override;
    // Pane 3 of the dialog's status bar, repainted at once.
    void ShowHint(const char* text);
    // The same with a string of the resource library.
    void ShowHintString(UINT stringId);
};

// Base of the drawing commands: always allow Undo and Redo, deselect everything at each press,
// answer Esc with 0 and select each element they create.
class CPatEditCmd3 : public CPatEditCmd
{
    DECLARE_SERIAL(CPatEditCmd3)
public:
    CPatEditCmd3() = default;
    CPatEditCmd3(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd3() override;

    int Allows(int commandId) override;
    int OnLButtonDown(UINT flags, const CPointD& point) override;
    int OnKey(UINT virtualKey, UINT keyFlags) override;
    // Selects the new element and moves the selection centre to it.
    virtual void OnElementCreated(CElement* element);

protected:
    CElement* m_temp = nullptr; // the rubber band shown, owned by the pattern's temporary list
};

// Base of the needle-point commands: busy canvas for their whole life, nothing selected, and the
// first release is accepted without a press.
class CPatEditCmd4 : public CPatEditCmd
{
    DECLARE_SERIAL(CPatEditCmd4)
public:
    CPatEditCmd4() = default;
    CPatEditCmd4(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd4() override;
};

// Base of the selection command: its second status text is the offset from the anchor.
class CPatEditCmd5 : public CPatEditCmd
{
    DECLARE_SERIAL(CPatEditCmd5)
public:
    CPatEditCmd5() = default;
    CPatEditCmd5(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd5() override;

    int FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second) override;
};
