// The lettering shapes started from the view in the program's frames: the box, line and diamond
// tools (and the image tool box's ID_TOOL_IMAGE_LETTERING_FRAME-ID_TOOL_IMAGE_LETTERING_ON_LINE_SECOND) make
// their commands on the selected lettering; without one the view ends the command at once and nothing
// changes; a lettering that carries another shape makes the view ask first, and Cancel puts it back.
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/answeringframes_fixture.h"
#include "commands/cmdselect.h"
#include "elements/dudlist.h"
#include "lettering/tests/lettering_fixture.h"
#include "letteringtool/fontshapediamond.h"
#include "letteringtool/fontshapeline.h"
#include "platform/win32/appmessages.h"

#include <string>
#include <vector>

namespace
{
struct ToolCase {
    UINT tool;
    CRuntimeClass* made;
};
} // namespace

class LetteringShapeTools : public DesignInAnsweringFramesTest
{
protected:
    // "ABC" in 10 mm box letters, laid out and placed 20 mm into the design, selected or not.
    CEleRow* addLettering(DWORD shapeKind = 0, bool selected = true)
    {
        CEleRow* row = typedRow("ABC", [](char ch) { return boxGlyph(6, 10, (BYTE)ch); });
        row->m_dBlankWidth = 3;
        EXPECT_TRUE(row->Layout(10, 1, 1, 2));
        row->Move(at(20, 20), NULL);
        row->ComputeBoundingBox();
        row->BuildEnvelope();
        row->m_nShapeMode = shapeKind;
        return add(row, selected);
    }
    bool inDocument(CElement* e) { return doc->GetEleList()->Find(e) != NULL; }
    std::vector<CObject*> elements()
    {
        std::vector<CObject*> v;
        for (POSITION pos = doc->GetEleList()->GetHeadPosition(); pos != NULL;)
            v.push_back(doc->GetEleList()->GetNext(pos));
        return v;
    }
    // The tool as the tool box sends it, and whatever the view posted itself.
    void useTool(UINT tool)
    {
        view->SendMessage(kMsgToolCommand, 0, tool);
        pumpMessages();
    }
    bool shapeRuns()
    {
        CCmd* cmd = view->GetCurrentCmd();
        return cmd != NULL && (cmd->IsKindOf(RUNTIME_CLASS(CCmd3FontShape)) ||
                               cmd->IsKindOf(RUNTIME_CLASS(CCmd3FontShapeBox)));
    }
};

const ToolCase kTools[] = {
    {ID_TOOL_LETTERING_FRAME, RUNTIME_CLASS(CCmd3FontShapeBox)},
    {ID_TOOL_IMAGE_LETTERING_FRAME, RUNTIME_CLASS(CCmd3FontShapeBox)},
    {ID_TOOL_IMAGE_LETTERING_FRAME_SECOND, RUNTIME_CLASS(CCmd3FontShapeBox)},
    {ID_TOOL_LETTERING_ON_LINE, RUNTIME_CLASS(CCmd3FontShapeLine1)},
    {ID_TOOL_IMAGE_LETTERING_ON_LINE, RUNTIME_CLASS(CCmd3FontShapeLine1)},
    {ID_TOOL_IMAGE_LETTERING_ON_LINE_SECOND, RUNTIME_CLASS(CCmd3FontShapeLine1)},
    {ID_TOOL_LETTERING_BETWEEN_LINES, RUNTIME_CLASS(CCmd3FontShapeLine2)},
    {ID_TOOL_LETTERING_DIAMOND, RUNTIME_CLASS(CCmd3FontShapeDiamond)},
};

TEST_F(LetteringShapeTools, EachToolShapesTheSelectedLetteringAndEscapePutsItBack)
{
    CEleRow* lettering = addLettering();
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.tool);
        useTool(c.tool);
        CCmd* cmd = view->GetCurrentCmd();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->GetRuntimeClass(), c.made);
        // The lettering waits outside the document while its shape is edited.
        EXPECT_FALSE(inDocument(lettering));
        EXPECT_TRUE(answering->boxes.empty());
        view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        pumpMessages();
        EXPECT_FALSE(shapeRuns());
        ASSERT_TRUE(inDocument(lettering));
        EXPECT_EQ(lettering->m_nShapeMode, 0u);
        select({lettering});
    }
}

TEST_F(LetteringShapeTools, WithoutASelectedLetteringNothingChanges)
{
    CEleRow* lettering = addLettering(0, false);
    CPlygon* square = addSquare(60, 60, 10);
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.tool);
        // Nothing selected, or something that is no lettering.
        for (CElement* selected : {(CElement*)NULL, (CElement*)square}) {
            if (selected != NULL)
                select({selected});
            else
                doc->DeselectAll();
            std::vector<CObject*> before = elements();
            useTool(c.tool);
            EXPECT_FALSE(shapeRuns());
            EXPECT_EQ(elements(), before);
            EXPECT_FALSE(lettering->IsSelected());
        }
    }
    EXPECT_TRUE(answering->boxes.empty());
}

TEST_F(LetteringShapeTools, AnotherShapeAsksFirst)
{
    struct Case {
        UINT tool;
        DWORD kind; // the lettering's shape
        bool asks;
    } cases[] = {{ID_TOOL_LETTERING_FRAME, 0, false},         {ID_TOOL_LETTERING_FRAME, 1, false},
                 {ID_TOOL_LETTERING_FRAME, 2, true},          {ID_TOOL_LETTERING_FRAME, 3, true},
                 {ID_TOOL_LETTERING_DIAMOND, 2, false},       {ID_TOOL_LETTERING_DIAMOND, 1, true},
                 {ID_TOOL_LETTERING_ON_LINE, 3, false},       {ID_TOOL_LETTERING_ON_LINE, 4, true},
                 {ID_TOOL_LETTERING_BETWEEN_LINES, 4, false}, {ID_TOOL_LETTERING_BETWEEN_LINES, 6, true}};
    for (const Case& c : cases) {
        for (int answer : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(testing::Message() << c.tool << " on shape " << c.kind << " answered " << answer);
            CEleRow* lettering = addLettering(c.kind);
            answering->boxes.clear();
            answering->answers = {answer};
            useTool(c.tool);
            if (!c.asks) {
                EXPECT_TRUE(answering->boxes.empty());
                EXPECT_TRUE(shapeRuns());
            } else {
                ASSERT_EQ(answering->boxes.size(), 1u);
                EXPECT_EQ(answering->boxes[0], stringOf(16625));
                // OK goes on with the shape; Cancel ends it and the lettering is back, selected.
                EXPECT_EQ(shapeRuns(), answer == IDOK);
                EXPECT_EQ(inDocument(lettering), answer == IDCANCEL);
                if (answer == IDCANCEL) {
                    EXPECT_TRUE(lettering->IsSelected());
                    EXPECT_EQ(lettering->m_nShapeMode, c.kind);
                }
            }
            view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            pumpMessages();
            doc->DeselectAll();
        }
    }
}
