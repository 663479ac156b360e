-- The menu's mix: 70 % the top 16, 20 % the player's own row, 10 % a new best after a run.
local tokens = {}
function init(args) for line in io.lines(os.getenv("TOKENS")) do tokens[#tokens + 1] = line end end
function request()
  local auth = { ["Authorization"] = "Bearer " .. tokens[math.random(#tokens)] }
  local pick = math.random(100)
  if pick <= 70 then
    return wrk.format("GET", "/v1/leaderboard?statistic=score&start=0&max=16", auth)
  elseif pick <= 90 then
    return wrk.format("GET", "/v1/leaderboard/around?statistic=score&max=1", auth)
  end
  auth["Content-Type"] = "application/json"
  local body = '{"statistics":[{"name":"score","value":' .. math.random(0, 3000) .. '}]}'
  return wrk.format("POST", "/v1/statistics/update", auth, body)
end
