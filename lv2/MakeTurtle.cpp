// Build-time program: writes a product's bundle's manifest.ttl, NAME.ttl
// and presets.ttl from its description and its plug-in's own parameter list
// and bank, so the ports and presets always match them.
//
//   <product>_lv2_turtle DIR DSP_BINARY [UI_BINARY]
#include "ProductIdentity.h"
#include "framework/MusicPlugin.h"
#include "framework/NumberText.h"
#include "framework/PresetText.h"
#include "instance/ProductFactory.h"
#include "lv2/ControlPorts.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Shared by all three files. A prefix used anywhere below must be declared here, or the file does
// not parse.
const char* prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                       "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                       "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                       "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                       "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                       "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                       "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                       "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                       "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                       "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                       "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                       "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                       "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// A Turtle decimal: enough digits to give back the same float.
std::string number(float value)
{
    // Nine significant digits identify any float. A whole number gets a fraction so that Turtle
    // reads it as a decimal and not an integer: "20" becomes "20.0", while "0.5" and "1e-05" stay
    // as they are.
    std::string text = formatGeneral(value, 9);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

// A Turtle string literal, on one line.
std::string quoted(const std::string& text)
{
    // A literal in single double quotes may not hold a raw line break, and the bank text passes
    // through here, so breaks become escapes. A quote or backslash gets a backslash before it: a"b
    // is written as "a\"b".
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

// Gives a bare node without a separator; the caller joins the ports with commas.
std::string audioPort(uint32_t index, bool input, const char* symbol, const char* name)
{
    std::ostringstream out;
    out << "[\n\t\ta lv2:AudioPort , " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
        << "\t\tlv2:index " << index << " ;\n\t\tlv2:symbol " << quoted(symbol) << " ;\n\t\tlv2:name "
        << quoted(name) << " ;\n\t]";
    return out.str();
}

// Each statement ends in a semicolon, which Turtle also allows before the closing bracket, so the
// optional ones can be left out freely.
std::string controlPort(uint32_t index, const ControlPort& port)
{
    const Param& param = *port.param;
    std::ostringstream out;
    out << "[\n\t\ta lv2:ControlPort , lv2:InputPort ;\n"
        << "\t\tlv2:index " << index << " ;\n\t\tlv2:symbol " << quoted(port.symbol) << " ;\n\t\tlv2:name "
        << quoted(port.name) << " ;\n"
        << "\t\tlv2:default " << number(port.defaultValue) << " ;\n\t\tlv2:minimum " << number(port.minimum)
        << " ;\n\t\tlv2:maximum " << number(port.maximum) << " ;\n";
    // Written as a name under the units prefix and not as a string: "hz" gives units:hz.
    if (!port.unit.empty())
        out << "\t\tunits:unit units:" << port.unit << " ;\n";
    if (port.logarithmic)
        out << "\t\tlv2:portProperty pprops:logarithmic ;\n";
    if (port.silenceAtMinimum)
        out << "\t\trdfs:comment " << quoted("At " + number(port.minimum) + " dB and below: silence.") << " ;\n";
    switch (port.kind) {
    case HostKind::continuous:
        break;
    case HostKind::stepped:
        out << "\t\tlv2:portProperty lv2:integer ;\n";
        break;
    case HostKind::toggle:
        out << "\t\tlv2:portProperty lv2:toggled ;\n";
        break;
    case HostKind::list:
        // The item values run from 0 to getStepCount() inclusive, so a step count of 3 gives up to
        // four scale points.
        out << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n";
        // A list without items has no point to name.
        for (int32_t k = 0; k <= param.getStepCount(); ++k)
            if (!param.textOfPlain(k).empty())
                out << "\t\tlv2:scalePoint [ rdfs:label " << quoted(param.textOfPlain(k)) << " ; rdf:value " << k
                    << " ] ;\n";
        break;
    }
    out << "\t]";
    return out.str();
}

// Used both for the file's path and for the manifest's reference to it, so the two agree.
std::string pluginTurtleName() { return std::string(thisProduct.name) + ".ttl"; }

// The text goes between the brackets unescaped, so it must already be a valid URI.
std::string uri(const char* text = thisProduct.lv2Uri) { return std::string("<") + text + ">"; }

// Describes the plug-in from a fresh instance, which must live to the end of the function because
// the port descriptions point into its parameters.
std::string pluginTurtle(const std::string& uiBinary)
{
    const std::unique_ptr<const MusicPlugin> made = makePlugin();
    const MusicPlugin& plugin = *made;
    const ParameterList& parameters = plugin.getParameters();
    const std::vector<ControlPort> ports = describeControlPorts(parameters);

    std::ostringstream out;
    out << prefixes << uri() << "\n"
        << "\ta lv2:Plugin , doap:Project , " << thisProduct.lv2Classes << " ;\n"
        << "\tdoap:name " << quoted(thisProduct.name) << " ;\n"
        << "\tdoap:maintainer [ foaf:name " << quoted(thisProduct.vendor) << " ] ;\n"
        << "\tlv2:minorVersion " << thisProduct.versionMinor << " ;\n\tlv2:microVersion "
        << thisProduct.versionMicro << " ;\n"
        << "\tlv2:optionalFeature urid:map ;\n"
        << "\tlv2:extensionData state:interface ;\n";
    // manifest makes the same test, so the UI is either named in both files or in neither.
    if (!uiBinary.empty())
        out << "\tui:ui " << uri(thisProduct.lv2UiUri) << " ;\n";
    out << "\tlv2:port " << audioPort(firstAudioInput, true, "in_left", "Left in") << " , "
        << audioPort(firstAudioInput + 1, true, "in_right", "Right in") << " , "
        << audioPort(firstAudioOutput, false, "out_left", "Left out") << " , "
        << audioPort(firstAudioOutput + 1, false, "out_right", "Right out");
    // The indices must be those that the adaptor's connectPort expects: parameter 0 is port 4, and
    // with 10 parameters the sample rate follows as port 14.
    for (size_t i = 0; i < ports.size(); ++i)
        out << " , " << controlPort(firstControlPort + static_cast<uint32_t>(i), ports[i]);
    const uint32_t rateIndex = firstControlPort + static_cast<uint32_t>(ports.size());
    const RealParam& rate = plugin.getSampleRate();
    // The adaptor writes this output only when it is connected, hence connectionOptional. The
    // final dot closes the whole plug-in description, so further statements about the plug-in have
    // to go before the port list.
    out << " , [\n\t\ta lv2:ControlPort , lv2:OutputPort ;\n\t\tlv2:index " << rateIndex
        << " ;\n\t\tlv2:symbol \"sampleRate\" ;\n\t\tlv2:name \"Sample rate\" ;\n"
        << "\t\tlv2:minimum " << number(static_cast<float>(rate.getMin())) << " ;\n\t\tlv2:maximum "
        << number(static_cast<float>(rate.getMax())) << " ;\n"
        << "\t\tunits:unit units:hz ;\n\t\tlv2:portProperty lv2:connectionOptional , pprops:notOnGUI ;\n\t] .\n";
    // The state's one property.
    out << "\n" << uri(thisProduct.lv2StateUri) << "\n\ta rdf:Property ;\n\trdfs:label \"bank\" ;\n"
        << "\trdfs:comment \"The bank of programs as the VST 2 form's chunk text.\" .\n";
    return out.str();
}

// The programs of the plug-in's bank, one preset each: the program's port
// values, and its text as the state, so that loading the preset gives the
// program's exact values as a VST 2 program change does.
std::string presetUri(size_t program) { return thisProduct.lv2Uri + (":program:" + std::to_string(program + 1)); }

std::string presetsTurtle()
{
    // The programs are copied, since the plug-in they come from is destroyed at the end of this
    // statement.
    const std::vector<Preset> programs = makePlugin()->getPresets();
    std::ostringstream out;
    out << prefixes;
    for (size_t k = 0; k < programs.size(); ++k) {
        // A new plug-in for each program starts from the defaults, so nothing carries over from
        // the program before.
        const std::unique_ptr<MusicPlugin> plugin = makePlugin();
        ParameterList& parameters = plugin->getParameters();
        parameters.loadValues(programs[k]);
        const std::vector<ControlPort> ports = describeControlPorts(parameters);
        out << "<" << presetUri(k) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo " << uri() << " ;\n"
            << "\trdfs:label " << quoted(programs[k].name) << " ;\n\tlv2:port ";
        // Port values are given by symbol, which must match the symbols in the plug-in's own
        // description; both come from describeControlPorts.
        for (size_t i = 0; i < ports.size(); ++i)
            out << (i ? " , " : "") << "[\n\t\tlv2:symbol " << quoted(ports[i].symbol) << " ;\n\t\tpset:value "
                << number(ports[i].portValue()) << "\n\t]";
        // The state is stored back from the loaded parameters, so it and the port values above
        // describe the same settings. The name is not a parameter and is copied separately. The
        // result is a bank of one program.
        Preset stored;
        parameters.storeValues(stored);
        stored.name = programs[k].name;
        out << " ;\n\tstate:state [\n\t\t" << uri(thisProduct.lv2StateUri) << " " << quoted(bankToText({stored}))
            << "\n\t] .\n\n";
    }
    return out.str();
}

// Holds what a host needs to discover the plug-in, its presets and its UI; seeAlso leads to the
// files with the details of the plug-in and the presets.
std::string manifest(const std::string& dspBinary, const std::string& uiBinary)
{
    std::string out = prefixes;
    out += uri() + "\n\ta lv2:Plugin ;\n\tlv2:binary <" + dspBinary + "> ;\n"
           "\trdfs:seeAlso <" + pluginTurtleName() + "> .\n";
    // Counts from 0 as presetsTurtle does, so each URI here is the subject of a preset there: k =
    // 0 gives the one ending in ":program:1".
    for (size_t k = 0; k < makePlugin()->getPresets().size(); ++k)
        out += "\n<" + presetUri(k) + ">\n\ta pset:Preset ;\n\tlv2:appliesTo " + uri() + " ;\n"
               "\trdfs:seeAlso <presets.ttl> .\n";
    // The port notification asks the host to send the sample rate output to the UI. Its symbol
    // must stay spelled as in pluginTurtle.
    if (!uiBinary.empty())
        out += "\n" + uri(thisProduct.lv2UiUri) + "\n\ta ui:X11UI ;\n\tui:binary <" + uiBinary + "> ;\n"
               "\tlv2:requiredFeature ui:parent , ui:idleInterface ;\n"
               "\tlv2:optionalFeature ui:resize , ui:touch , opts:options , urid:map ;\n"
               "\topts:supportedOption ui:scaleFactor ;\n"
               "\tlv2:extensionData ui:idleInterface , ui:resize , opts:interface ;\n"
               "\tui:portNotification [\n\t\tui:plugin " + uri() + " ;\n"
               "\t\tlv2:symbol \"sampleRate\" ;\n\t\tui:notifyType ui:floatProtocol\n\t] .\n";
    return out;
}

bool writeFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps each line end a single "\n" on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closed before the test, so that an error in flushing the last buffered bytes is reported
    // too.
    file.close();
    if (!file) {
        std::fprintf(stderr, "lv2_turtle: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong arguments, 1 a failure while generating or writing.
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: lv2_turtle DIR DSP_BINARY [UI_BINARY]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string dsp = argv[2];
    const std::string ui = argc == 4 ? argv[3] : "";
    try {
        // Stops at the first file that cannot be written; those already written stay in the
        // directory.
        const bool ok = writeFile(dir + "/manifest.ttl", manifest(dsp, ui))
            && writeFile(dir + "/" + pluginTurtleName(), pluginTurtle(ui))
            && writeFile(dir + "/presets.ttl", presetsTurtle());
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        // Making the plug-in or building the text may throw; the message and the exit code let the
        // build stop with a reason.
        std::fprintf(stderr, "lv2_turtle: %s\n", e.what());
        return 1;
    }
}
