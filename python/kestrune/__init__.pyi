import datetime
import os
from typing import Any, Dict, List, Mapping, NamedTuple, Optional, Tuple, Union

import numpy as np
import pandas as pd

METHODS: Tuple[str, ...]
PERIODS: Tuple[str, ...]
STATUS_TEXTS: Tuple[str, str, str]

class Levels:
    method: str
    values: Dict[str, float]
    texts: Dict[str, str]
    status: str
    decimals: int
    def __init__(self, method: str, values: Dict[str, float], texts: Dict[str, str], status: str,
                 decimals: int) -> None: ...
    def __getitem__(self, name: str) -> float: ...
    def to_series(self) -> pd.Series: ...

class BadRow(NamedTuple):
    row: int
    label: Any
    reason: str

def levels(high: Union[float, str], low: Union[float, str], close: Union[float, str], *,
           open: Union[float, str, None] = ..., method: str = ..., precision: Union[str, int] = ...) -> Levels: ...

def pivots(data: Union[pd.DataFrame, Mapping[str, Any], str, os.PathLike[str]], *, period: Optional[str] = ...,
           method: str = ..., day_start: Union[str, datetime.time, None] = ..., precision: Union[str, int] = ...,
           every_bar: bool = ..., errors: str = ..., texts: bool = ...,
           date_order: Optional[str] = ..., tz: Optional[str] = ...,
           session_tz: Optional[str] = ...) -> pd.DataFrame: ...
