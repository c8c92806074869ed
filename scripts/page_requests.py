#!/usr/bin/env python3
"""Prints every request in a chromium net log that a page made (the
browser's own background requests carry no origin and are passed over)."""
import json
import sys

log = json.load(open(sys.argv[1]))
names = {v: k for k, v in log["constants"]["logEventTypes"].items()}
seen = set()
for event in log["events"]:
    params = event.get("params", {})
    if names.get(event["type"]) == "URL_REQUEST_START_JOB" and params.get("initiator") != "not an origin" and "url" in params:
        if params["url"] not in seen:
            seen.add(params["url"])
            print(params["url"])
