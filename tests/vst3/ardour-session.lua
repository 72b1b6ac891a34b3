-- Run by ardour*-lua (run-ardour-session.sh): a session on Ardour's dummy
-- backend, one track with a 1 kHz sine generator and Borvane5.vst3, the
-- parameters from BORVANE_SETTINGS ("index=value,..." in Ardour's control
-- values). Prints the level the track's meter shows with the plug-in
-- deactivated and active, and the gain between them.
AudioEngine:set_backend("None (Dummy)", "", "")
local session = create_session(os.getenv("BORVANE_SESSION"), "borvane5", 48000)
if not session then
  print("no session: the Lua host cannot run here")
  os.exit(77)
end
-- Ardour takes a scanner's cached result only for a bundle it has seen
-- before: the first run only looks.
if os.getenv("BORVANE_FIRST_LOOK") then
  close_session()
  os.exit(0)
end
local tracks = Session:new_audio_track(2, 2, nil, 1, "eq", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local sine = ARDOUR.LuaAPI.new_plugin(Session, "SinGen", ARDOUR.PluginType.Lua, "")
local eq = ARDOUR.LuaAPI.new_plugin(Session, os.getenv("BORVANE_VST3_UID"), ARDOUR.PluginType.VST3, "")
if sine:isnil() or eq:isnil() then
  print(sine:isnil() and "no sine generator" or "Ardour did not load Borvane5.vst3")
  os.exit(1)
end
track:add_processor_by_index(sine, 0, nil, true)
track:add_processor_by_index(eq, 1, nil, true)
for index, value in string.gmatch(os.getenv("BORVANE_SETTINGS"), "(%d+)=([^,]+)") do
  ARDOUR.LuaAPI.set_processor_param(eq, tonumber(index), tonumber(value))
end

-- The sine is stationary: its peak settles within the wait.
local function level()
  ARDOUR.LuaAPI.usleep(1500000)
  return track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
end
eq:deactivate()
local before = level()
eq:activate()
local after = level()
print(string.format("level %.3f dB without, %.3f dB with the plug-in: gain %+.2f dB", before, after, after - before))
close_session()
