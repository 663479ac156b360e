-- The leaderboard's top 16, as the ranking panel asks for it, by a random logged-in player.
local tokens = {}
function init(args) for line in io.lines(os.getenv("TOKENS")) do tokens[#tokens + 1] = line end end
function request()
  return wrk.format("GET", "/v1/leaderboard?statistic=score&start=0&max=16",
                    { ["Authorization"] = "Bearer " .. tokens[math.random(#tokens)] })
end
