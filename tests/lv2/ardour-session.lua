-- Ardour's headless Lua session: a stereo track with Borvane5.lv2, a band
-- moved, the session saved, closed and loaded again.
local dir = arg[1]
local s = create_session(dir, "lv2", 48000)
if not s then print("SKIP: no session (no usable audio engine)") os.exit(77) end
local track = s:new_audio_track(2, 2, nil, 1, "eq", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local p = ARDOUR.LuaAPI.new_plugin(s, "urn:veltrimonics:borvane5", ARDOUR.PluginType.LV2, "")
if p:isnil() then print("FAILED: Ardour does not find urn:veltrimonics:borvane5") os.exit(1) end
track:add_processor_by_index(p, 0, nil, true)
local plugin = p:to_insert():plugin(0)
print("loaded:", plugin:name(), plugin:maker())
-- Control parameter 1 is A:center freq, 2 A:gain (in dB).
ARDOUR.LuaAPI.set_processor_param(p, 1, 1000)
ARDOUR.LuaAPI.set_processor_param(p, 2, 6)
-- Let the engine run the plug-in, so its state holds the new values.
ARDOUR.LuaAPI.usleep(500000)
s:save_state("", false, false, false, false, false)
close_session()

s = load_session(dir, "lv2")
if not s then print("FAILED: the session does not load again") os.exit(1) end
local q = s:route_by_name("eq"):nth_plugin(0)
if q:isnil() then print("FAILED: the plug-in is gone after loading") os.exit(1) end
local centre = ARDOUR.LuaAPI.get_processor_param(q, 1, true)
local gain = ARDOUR.LuaAPI.get_processor_param(q, 2, true)
print("after loading: A:center freq", centre, "A:gain", gain)
close_session()
if math.abs(centre - 1000) > 0.01 or math.abs(gain - 6) > 0.01 then print("FAILED: values not restored") os.exit(1) end
print("OK")
