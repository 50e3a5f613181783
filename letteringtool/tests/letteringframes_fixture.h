// Lettering in the program's frames: the element, stitch and lettering classes registered before
// the frames start, and a lettering stitch object for a lettering of the design.
#pragma once

#include "Zuvo/tests/answeringframes_fixture.h"
#include "lettering/fontfill.h"
#include "lettering/tests/lettering_fixture.h"

class LetteringInFramesTest : public DesignInAnsweringFramesTest
{
protected:
    void SetUp() override
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
        DesignInAnsweringFramesTest::SetUp();
    }
    // A lettering fill stitch object without border made for the lettering and added to the
    // document on the current layer.
    void addFillStitch(CElement* lettering)
    {
        CStitch_Font_Fill* s = stitchFor<CStitch_Font_Fill>(lettering);
        s->BorderType = 0;
        EXPECT_TRUE(s->Regenerate(NULL));
        s->SetLayer(doc->GetCurrentLayer());
        s->ComputeBoundingBox();
        doc->AddStitchObject(s);
    }
};
