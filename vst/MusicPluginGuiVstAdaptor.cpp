// The parts of the editor adaptor that every window system shares: the
// rectangle, the redraw requests, the lock around the GUI and the delivery of
// the GUI's edits to the host.
#include "vst/MusicPluginGuiVstAdaptor.h"

#include "vst/MusicPluginVstAdaptor.h"
#include "vst/Mutex.h"

void MusicPluginGuiVstAdaptor::attach()
{
    gui->setCallback(this);
    // Last: from here the effect owns this adaptor.
    effectAdaptor->setEditor(this);
}

bool MusicPluginGuiVstAdaptor::getRect(ERect** out)
{
    ensureRect();
    *out = &rect;
    return true;
}

void MusicPluginGuiVstAdaptor::ensureRect()
{
    if (rect.left == 0)
        return;
    int width = 0;
    int height = 0;
    gui->getSize(width, height);
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<int16_t>(height);
    rect.right = static_cast<int16_t>(width);
}

void MusicPluginGuiVstAdaptor::close()
{
    // A drag cut short by the window going away still ends, so that the host
    // hears the end of every edit it heard begin.
    if (buttonDown)
        onMouseUp(0, 0);
    closeWindow();
    AEffEditor::close();
}

void MusicPluginGuiVstAdaptor::requestRedraw()
{
    if (windowOpen.load())
        postUpdate();
}

void MusicPluginGuiVstAdaptor::beginEdit(int32_t parameterIndex)
{
    pendingEdits.push_back({Edit::Kind::begin, parameterIndex, 0.0f});
}

void MusicPluginGuiVstAdaptor::parameterChanged(int32_t parameterIndex, float normalizedValue)
{
    pendingEdits.push_back({Edit::Kind::changed, parameterIndex, normalizedValue});
}

void MusicPluginGuiVstAdaptor::endEdit(int32_t parameterIndex)
{
    pendingEdits.push_back({Edit::Kind::end, parameterIndex, 0.0f});
}

template <typename Action>
void MusicPluginGuiVstAdaptor::withGui(Action action)
{
    std::vector<Edit> edits;
    {
        MutexLock lock(effectAdaptor->getMutex());
        action();
        edits.swap(pendingEdits);
    }
    // The host may call back into the plug-in from here: no lock is held,
    // and nothing of this adaptor's state is in use.
    for (const Edit& edit : edits) {
        switch (edit.kind) {
        case Edit::Kind::begin:
            effectAdaptor->beginEdit(edit.index);
            break;
        case Edit::Kind::changed:
            effectAdaptor->automate(edit.index, edit.value);
            break;
        case Edit::Kind::end:
            effectAdaptor->endEdit(edit.index);
            break;
        }
    }
}

void MusicPluginGuiVstAdaptor::onMouseDown(int x, int y)
{
    buttonDown = true;
    withGui([&] { gui->mouseDown(x, y); });
}

void MusicPluginGuiVstAdaptor::onMouseUp(int x, int y)
{
    buttonDown = false;
    withGui([&] { gui->mouseUp(x, y); });
}

void MusicPluginGuiVstAdaptor::onMouseMove(int x, int y)
{
    withGui([&] { gui->mouseMove(x, y); });
}

void MusicPluginGuiVstAdaptor::drawFrame()
{
    if (!image.getPixels())
        return;
    MutexLock lock(effectAdaptor->getMutex());
    gui->draw(image);
}
