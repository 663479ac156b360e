-- A new best time after a run: each request raises or lowers one random player's score.
local tokens = {}
function init(args) for line in io.lines(os.getenv("TOKENS")) do tokens[#tokens + 1] = line end end
function request()
  local body = '{"statistics":[{"name":"score","value":' .. math.random(0, 3000) .. '}]}'
  return wrk.format("POST", "/v1/statistics/update",
                    { ["Authorization"] = "Bearer " .. tokens[math.random(#tokens)],
                      ["Content-Type"] = "application/json" }, body)
end
