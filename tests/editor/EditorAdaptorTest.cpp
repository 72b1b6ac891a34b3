// The editor adaptor in-process: its rectangle, the coalescing of redraw
// requests into frames, and the delivery of the GUI's edits to the host
// outside the effect's lock.
#include "tests/editor/EditorInstance.h"
#include "tests/editor/X11Parent.h"

#include <gtest/gtest.h>

namespace {

class EditorAdaptorTest : public ::testing::Test {
protected:
    HostRecord host;
    EditorInstance instance{host};
};

} // namespace

TEST_F(EditorAdaptorTest, RectangleComesFromTheGuiOnce)
{
    EXPECT_TRUE(instance.record()->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_TRUE(instance.editor->getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 256);
    EXPECT_EQ(rect->right, 512);
    ERect* again = nullptr;
    instance.editor->getRect(&again);
    EXPECT_EQ(again, rect);
    EXPECT_EQ(instance.gui->sizeRequests.load(), 1);
}

TEST_F(EditorAdaptorTest, RequestsWhileOpenBecomeOneFramePerIdle)
{
    X11Parent parent;
    if (!parent.available())
        GTEST_SKIP() << "no X display";

    instance.effect->setParameter(0, 0.3f);
    EXPECT_FALSE(instance.editor->isUpdatePending()) << "closed: requests are ignored";

    ASSERT_TRUE(instance.editor->open(parent.handle()));
    EXPECT_EQ(parent.childCount(), 1);
    EXPECT_EQ(instance.gui->sizeRequests.load(), 1);
    instance.editor->idle();
    EXPECT_EQ(instance.gui->draws.load(), 1) << "opening requests the first frame";
    instance.editor->idle();
    EXPECT_EQ(instance.gui->draws.load(), 1);

    for (int i = 0; i < 10; ++i)
        instance.effect->setParameter(1 + i, 0.05f * static_cast<float>(i));
    instance.editor->idle();
    instance.editor->idle();
    EXPECT_EQ(instance.gui->draws.load(), 2);

    // A program change asks for a frame through postUpdate.
    instance.effect->setProgram(0);
    instance.editor->idle();
    EXPECT_EQ(instance.gui->draws.load(), 3);

    // The curves depend on the rate: a new one is a new picture.
    instance.effect->setSampleRate(96000.0f);
    instance.editor->idle();
    EXPECT_EQ(instance.gui->draws.load(), 4);

    instance.editor->close();
    EXPECT_EQ(parent.childCount(), 0);
    instance.effect->setParameter(0, 0.6f);
    EXPECT_FALSE(instance.editor->isUpdatePending());

    ASSERT_TRUE(instance.editor->open(parent.handle()));
    instance.editor->idle();
    EXPECT_EQ(instance.gui->draws.load(), 5) << "reopening draws one frame";
    EXPECT_EQ(instance.gui->sizeRequests.load(), 1);
}

TEST_F(EditorAdaptorTest, EditsReachTheHostInOrderWithoutTheLockHeld)
{
    // A host that answers an automation with requests of its own: they take
    // the effect's lock, which must be free by then.
    std::vector<float> readBack;
    host.onAutomate = [&](AEffect* effect, VstInt32 index, float) {
        effect->setParameter(effect, 0, 0.75f);
        readBack.push_back(effect->getParameter(effect, index));
    };
    MusicPluginGuiVstAdaptor& editor = *instance.editor;
    editor.getSession().mouseDown(268, 127); // band A's gain handle
    editor.getSession().mouseMove(300, 100);
    editor.getSession().mouseMove(300, 100);
    editor.getSession().mouseMove(320, 100);
    editor.getSession().mouseUp(320, 100);

    const std::vector<HostCall> calls = host.snapshot();
    const ParameterList& list = instance.plugin->getParameters();
    ASSERT_EQ(calls.size(), 7u);
    const VstInt32 expectedOpcodes[] = {audioMasterBeginEdit, audioMasterBeginEdit, audioMasterAutomate,
                                        audioMasterAutomate,  audioMasterAutomate,  audioMasterEndEdit,
                                        audioMasterEndEdit};
    const VstInt32 expectedIndices[] = {1, 2, 1, 2, 1, 1, 2};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].opcode, expectedOpcodes[i]) << i;
        EXPECT_EQ(calls[i].index, expectedIndices[i]) << i;
    }
    EXPECT_EQ(calls[4].value, list.getNormalized(1));
    EXPECT_EQ(calls[3].value, list.getNormalized(2));
    EXPECT_EQ(readBack.size(), 3u);
    EXPECT_EQ(list.getNormalized(0), 0.75f);
}

TEST_F(EditorAdaptorTest, ClosingMidDragEndsTheEditsAndTheHostMayCloseWithTheEditorOpen)
{
    X11Parent parent;
    if (!parent.available())
        GTEST_SKIP() << "no X display";
    ASSERT_TRUE(instance.editor->open(parent.handle()));
    instance.editor->getSession().mouseDown(268, 127);
    instance.editor->getSession().mouseMove(200, 50);
    instance.editor->close();
    const std::vector<HostCall> calls = host.snapshot();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[calls.size() - 2].opcode, audioMasterEndEdit);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);

    ASSERT_TRUE(instance.editor->open(parent.handle()));
    instance.editor->idle();
    // The effect deletes the editor under its own lock: the editor's
    // teardown must not take it again.
    delete instance.effect;
    instance.effect = nullptr;
    EXPECT_EQ(parent.childCount(), 0);
}
