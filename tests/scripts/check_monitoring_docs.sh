#!/usr/bin/env bash
# The monitoring examples of docs/monitoring against the programs: Prometheus takes the scrape
# example and the alerting rules, the dashboard is JSON, and every avmoni_ metric that the
# three name is one that Avmoni serves.
#   check_monitoring_docs.sh SOURCE_DIR
set -euo pipefail
docs=${1:?source folder}/docs/monitoring
metrics_source=${1}/server_monitor/status/core/metrics_text.cpp
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
if command -v promtool >/dev/null; then
    promtool check config --syntax-only "$docs/prometheus-avmoni.yml" >/dev/null ||
        fail "promtool refuses prometheus-avmoni.yml"
    promtool check rules "$docs/avmoni-alerts.yml" >/dev/null || fail "promtool refuses avmoni-alerts.yml"
else
    echo "no promtool (scripts/setup installs prometheus); its checks are left out"
fi
python3 -m json.tool "$docs/grafana-avmoni-dashboard.json" >/dev/null ||
    fail "grafana-avmoni-dashboard.json is not JSON"
served=$(grep -o '"avmoni_[a-z_]*"' "$metrics_source" | tr -d '"' | sort -u)
for named in $(cat "$docs"/* | grep -o 'avmoni_[a-z_]*' | sort -u); do
    grep -qx "$named" <<<"$served" || fail "docs name $named, which Avmoni does not serve"
done
[[ $failures -eq 0 ]]
