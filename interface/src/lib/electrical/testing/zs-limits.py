#!/usr/bin/env python3
"""Writes zs-limits.json: the Zs limits worked out in exact decimals, half up,
as a table the TypeScript limits are tested against."""
import json
from decimal import Decimal, ROUND_HALF_UP
from pathlib import Path

CENT = Decimal('0.01')
rows = []
for curve, k in (('B', 5), ('C', 10), ('D', 20)):
    for rating in (3, 6, 10, 16, 20, 25, 32, 40, 50, 63, 80, 100, 125):
        tabulated = (Decimal('218.5') / (k * rating)).quantize(CENT, ROUND_HALF_UP)
        applied = (Decimal('0.8') * tabulated).quantize(CENT, ROUND_HALF_UP)
        rows.append([curve, rating, str(tabulated), str(applied)])
Path(__file__).with_name('zs-limits.json').write_text(json.dumps(rows) + '\n')
