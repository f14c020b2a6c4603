#!/usr/bin/env python3
"""The steps of every workflow preset in CMakePresets.json, one a line: the workflow, the step's
type (configure, build, test or package) and the preset it runs. The test command learns from
them what each of its tiers configures, builds and tests.

    scripts/workflow-steps.py
"""

import json
import pathlib

presets = json.loads((pathlib.Path(__file__).resolve().parent.parent / "CMakePresets.json").read_text())
for workflow in presets.get("workflowPresets", []):
    for step in workflow["steps"]:
        print(workflow["name"], step["type"], step["name"])
