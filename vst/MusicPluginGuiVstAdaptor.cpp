/*
 * Connects the host's editor calls to an EditorSession and the session's requests back to the
 * host. Open, close, idle and redraw calls go down to the session, while edits and resize wishes
 * come back through the EditSink base and leave through the effect adaptor. The rectangle handed
 * to the host is refreshed from the session's size.
 */
#include "vst/MusicPluginGuiVstAdaptor.h"

#include "vst/MusicPluginVstAdaptor.h"

// The session takes this->gui because the parameter of the same name has already been moved from.
// Being declared after gui, it is also destroyed before the GUI it refers to.
MusicPluginGuiVstAdaptor::MusicPluginGuiVstAdaptor(std::unique_ptr<MusicPluginGui> gui,
                                                   MusicPluginVstAdaptor* effect)
    : AEffEditor(effect), gui(std::move(gui)), effectAdaptor(effect),
      session(*this->gui, effect->editPath().lock(), *this)
{
    // Last: from here the effect owns this adaptor.
    effectAdaptor->setEditor(this);
}

MusicPluginGuiVstAdaptor::~MusicPluginGuiVstAdaptor() = default;

bool MusicPluginGuiVstAdaptor::getRect(ERect** out)
{
    // The host gets the address of a member, so the rectangle lives as long as this adaptor and
    // later refreshes change it in place.
    ensureRect();
    *out = &rect;
    return true;
}

void MusicPluginGuiVstAdaptor::ensureRect()
{
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<int16_t>(session.getHeight());
    rect.right = static_cast<int16_t>(session.getWidth());
}

bool MusicPluginGuiVstAdaptor::open(void* parent)
{
    AEffEditor::open(parent);
    ensureRect();
    // Asked before session.open, so the session knows whether resizing is possible when it opens.
    hostCanSizeWindow = effectAdaptor->canHostDo("sizeWindow");
    session.setHostCanResize(hostCanSizeWindow);
    return session.open(reinterpret_cast<uintptr_t>(parent));
}

// The host resizes its window first; ours and the picture follow, and the
// host asks for the rectangle again.
void MusicPluginGuiVstAdaptor::requestResize(int width, int height)
{
    // A refusal by the host leaves the session's size and the rectangle as they were.
    if (!hostCanSizeWindow || !effectAdaptor->sizeWindow(width, height))
        return;
    session.resize(width, height);
    ensureRect();
}

void MusicPluginGuiVstAdaptor::close()
{
    session.close();
    AEffEditor::close();
}

void MusicPluginGuiVstAdaptor::idle()
{
    session.idle();
}

void MusicPluginGuiVstAdaptor::update()
{
    session.drawFrame();
}

void MusicPluginGuiVstAdaptor::postUpdate()
{
    session.requestRedraw();
}

bool MusicPluginGuiVstAdaptor::isUpdatePending() const
{
    return session.isRedrawPending();
}

VstIntPtr MusicPluginGuiVstAdaptor::vendorSpecific(VstInt32 index, VstIntPtr, void* ptr, float)
{
    // Other indices return before takeLockHold, so they do not use up the recorded times.
    if (index != lockHoldQuery || !ptr)
        return 0;
    *static_cast<EditorSession::LockHold*>(ptr) = session.takeLockHold();
    return 1;
}

void MusicPluginGuiVstAdaptor::beginEdit(int32_t parameterIndex)
{
    effectAdaptor->beginEdit(parameterIndex);
}

void MusicPluginGuiVstAdaptor::performEdit(int32_t parameterIndex, float normalizedValue)
{
    effectAdaptor->automate(parameterIndex, normalizedValue);
}

void MusicPluginGuiVstAdaptor::endEdit(int32_t parameterIndex)
{
    effectAdaptor->endEdit(parameterIndex);
}
