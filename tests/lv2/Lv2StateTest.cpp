// The state as LV2 hosts keep it: one zero-terminated string under the
// plug-in's key, which lilv writes into a session's Turtle and reads back
// with the ports; values of another type, and a host without a URID map.
#include "ProductIdentity.h"
#include "tests/lv2/Lv2Checks.h"

#include <lv2/atom/atom.h>

#include <string>

namespace {

void theStoredBank(Checks& checks)
{
    Lv2Instance p;
    setGolden(p);
    const Lv2Instance::Saved saved = p.save();
    checks.expect(saved.status == LV2_STATE_SUCCESS, "saving says %d", static_cast<int>(saved.status));
    checks.expect(saved.key == thisProduct.lv2StateUri, "stored under %s", saved.key.c_str());
    checks.expect(saved.type == LV2_ATOM__String, "stored as %s", saved.type.c_str());
    checks.expect(saved.flags == static_cast<uint32_t>(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE), "flags %u",
                  saved.flags);
    // An atom string: the text, then its one zero byte.
    checks.expect(saved.bytes.size() > 1 && saved.bytes.find('\0') == saved.bytes.size() - 1,
                  "%zu bytes with the first zero at %zu", saved.bytes.size(), saved.bytes.find('\0'));
}

void aSessionThroughLilvsText(Checks& checks)
{
    Lv2World& world = Lv2World::get();
    Lv2Instance a;
    setGolden(a);

    LilvState* state = a.snapshot();
    if (!checks.expect(state != nullptr, "lilv took no snapshot"))
        return;
    LV2_URID_Unmap unmap = {&world, [](LV2_URID_Unmap_Handle h, LV2_URID u) {
                                return static_cast<Lv2World*>(h)->unmap(u);
                            }};
    char* text = lilv_state_to_string(world.world(), world.mapFeature(), &unmap, state, "urn:test:state", nullptr);
    lilv_state_free(state);
    if (!checks.expect(text != nullptr, "lilv cannot write the state as Turtle"))
        return;
    LilvState* loaded = lilv_state_new_from_string(world.world(), world.mapFeature(), text);
    lilv_free(text);
    if (!checks.expect(loaded != nullptr, "lilv cannot read back the Turtle it wrote"))
        return;

    Lv2Instance b;
    b.restore(loaded);
    lilv_state_free(loaded);
    checks.expect(b.bankText() == a.bankText(), "the restored instance holds another bank");
    // lilv also gave the ports their saved values.
    for (const PortSetting& s : goldenSettings)
        checks.expect(b.value(s.symbol) == s.value, "%s restored as %g, saved as %g", s.symbol, b.value(s.symbol),
                      s.value);
}

void restoredValuesStandUntilAPortMoves(Checks& checks)
{
    Lv2Instance source;
    setGolden(source);
    const std::string bank = source.bankText();

    // The ports stay at their defaults: the host restores state alone.
    Lv2Instance p;
    const std::string stored = bank + '\0';
    checks.expect(p.restoreBank(&stored, nullptr) == LV2_STATE_SUCCESS, "the bank is refused");
    runBlock(p);
    checks.expect(p.bankText() == bank, "the ports' defaults overrode the restored bank");

    // A port the host moves then counts, the others keep the restored values.
    p.set("A_Q", 3.0f);
    runBlock(p);
    source.set("A_Q", 3.0f);
    runBlock(source);
    checks.expect(p.bankText() == source.bankText(), "moving one port changed more than its parameter");
}

void refusedOrTrailingBytes(Checks& checks)
{
    Lv2Instance p;
    setGolden(p);
    const std::string before = p.bankText();

    // Texts the reader rejects and values of another type are refused and
    // change nothing.
    const std::string notABank = std::string("Name\n\tNot a bank") + '\0';
    checks.expect(p.restoreBank(&notABank, nullptr) != LV2_STATE_SUCCESS, "a text that is no bank is taken");
    const std::string bank = before + '\0';
    const LV2_State_Status asInt = p.restoreBank(&bank, LV2_ATOM__Int);
    checks.expect(asInt == LV2_STATE_ERR_BAD_TYPE, "a bank typed as an integer: status %d", static_cast<int>(asInt));
    runBlock(p);
    checks.expect(p.bankText() == before, "a refused state changed the bank");

    // An atom string ends at its zero byte, whatever follows.
    const std::string trailing = bank + "junk";
    Lv2Instance q;
    checks.expect(q.restoreBank(&trailing, nullptr) == LV2_STATE_SUCCESS && q.bankText() == before,
                  "bytes after the zero byte change the bank read");
}

void withoutUridMapRunsWithoutState(Checks& checks)
{
    Lv2Instance p(44100, false);
    p.set("A_peakingGain", 6.0f);
    Lv2Signal s(256);
    s.run(p);
    checks.expect(p.save().status == LV2_STATE_ERR_NO_FEATURE, "saving without a URID map says %d",
                  static_cast<int>(p.save().status));
    checks.expect(s.outLeft[255] != 0.0f, "no output without a URID map");
}

} // namespace

void addLv2StateChecks(std::vector<Lv2Check>& list)
{
    list.push_back({"the-stored-bank", 0, theStoredBank});
    list.push_back({"a-session-through-lilvs-text", 0, aSessionThroughLilvsText});
    list.push_back({"restored-values-stand-until-a-port-moves", 0, restoredValuesStandUntilAPortMoves});
    list.push_back({"refused-or-trailing-bytes", 0, refusedOrTrailingBytes});
    list.push_back({"without-urid-map-runs-without-state", 0, withoutUridMapRunsWithoutState});
}
