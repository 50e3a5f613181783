// The TWAIN client under Wine's source manager, which has no source here: selection and
// acquisition find nothing and walk back to state 1, the proxy window lives only during the call,
// and the status and capability calls answer as they must without a source.
#include "imaging/win32/twain.h"

#include "wine_fixture.h"

#include <string>
#include <vector>

namespace
{

TEST(Twain, NoSourceSelectionAndAcquisitionEndInStateOne)
{
    EXPECT_EQ(106, twainVersion());
    EXPECT_EQ(1, twainState());
    EXPECT_EQ(11, twainConditionCode());
    EXPECT_EQ(1, twainIsAvailable());
    EXPECT_EQ(1, twainState());

    DialogCanceller watch;
    ASSERT_NE(nullptr, watch.hook);
    EXPECT_EQ(0, twainSelectSource(nullptr));
    EXPECT_EQ(1, twainState());
    EXPECT_EQ(nullptr, twainAcquireNative(nullptr, 0));
    EXPECT_EQ(1, twainState());
    // The proxy existed during each call and is gone after it.
    int proxies = 0;
    for (const std::string& name : watch.created)
        proxies += name == "Acquire Proxy" ? 1 : 0;
    EXPECT_EQ(2, proxies);
    EXPECT_EQ(nullptr, FindWindowA("STATIC", "Acquire Proxy"));

    HWND window =
        CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(nullptr, twainAcquireNative(window, 1u << 2));
    EXPECT_EQ(0, twainAcquireToClipboard(window, 0));
    EXPECT_EQ(-1, twainAcquireToFile(window, "Z:\\tmp\\never.bmp"));
    EXPECT_EQ(1, twainState());
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_EQ(0, twainSelectSource(reinterpret_cast<HWND>(intptr_t(0x7654321))));
    DestroyWindow(window);
}

TEST(Twain, CapabilitiesNeedAnOpenSource)
{
    DialogCanceller watch;
    EXPECT_EQ(0, twainSetXferCount(1));
    EXPECT_EQ(0, twainGetUnits());
    EXPECT_EQ(0, twainSetUnits(0));
    EXPECT_EQ(0, twainGetBitDepth());
    EXPECT_EQ(0, twainSetBitDepth(8));
    EXPECT_EQ(0, twainGetPixelType());
    EXPECT_EQ(0, twainSetPixelType(2));
    EXPECT_EQ(0, twainGetXResolution());
    EXPECT_EQ(0, twainSetXResolution(300 << 16));
    EXPECT_EQ(1, twainSetHideUi(5));
    EXPECT_EQ(1, twainGetHideUi());
    EXPECT_EQ(0, twainSetHideUi(0));
    // Long identity texts are cut to 33 characters; the client still runs.
    std::string longText(100, 'x');
    twainSetIdentity(2, 1, 13, 1, longText.c_str(), longText.c_str(), "family", "product");
    EXPECT_EQ(0, twainSelectSource(nullptr));
    EXPECT_EQ(1, twainState());
}

} // namespace
