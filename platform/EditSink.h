// Where an editor's own edits go: to the host, in each format's terms (VST 2
// begin edit / automate / end edit, VST 3 begin / perform / end edit, an LV2
// write function with touch, CLAP output events), and its wishes for another
// size. Called on the editor's thread, never while the editor holds the
// plug-in's lock, so that a host may answer with calls into the plug-in.
#pragma once

#include <cstdint>

class EditSink {
public:
    // The index is the parameter's position in the plug-in's ParameterList.
    virtual void beginEdit(int32_t parameterIndex) = 0;
    virtual void performEdit(int32_t parameterIndex, float normalizedValue) = 0;
    virtual void endEdit(int32_t parameterIndex) = 0;
    // The editor would like width x height (the user's resize handle, or a
    // new screen scale): a format that can asks its host, whose answer comes
    // back as EditorSession::resize. Others ignore it.
    virtual void requestResize(int width, int height)
    {
        (void)width;
        (void)height;
    }

protected:
    ~EditSink() = default;
};
