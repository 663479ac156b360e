-- The player's own place, as the ranking panel asks for it.
local tokens = {}
function init(args) for line in io.lines(os.getenv("TOKENS")) do tokens[#tokens + 1] = line end end
function request()
  return wrk.format("GET", "/v1/leaderboard/around?statistic=score&max=1",
                    { ["Authorization"] = "Bearer " .. tokens[math.random(#tokens)] })
end
