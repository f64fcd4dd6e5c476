<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="map-tiles" tilewidth="16" tileheight="16" tilecount="120" columns="16">
 <image source="map-tiles.png" width="256" height="128"/>
 <tile id="2" probability="0.001"/>
 <tile id="11" probability="0.25"/>
 <tile id="12" probability="0.25"/>
 <tile id="13" probability="0.25"/>
 <tile id="24" probability="0.25"/>
 <tile id="25" probability="0.25"/>
 <tile id="26" probability="0.25"/>
 <tile id="27" probability="0.25"/>
 <tile id="28" probability="0.25"/>
 <tile id="40" probability="0.001"/>
 <tile id="57" probability="0.25"/>
 <tile id="60" probability="0.25"/>
 <tile id="63" probability="0.25"/>
 <tile id="64" probability="0.25"/>
 <tile id="71" probability="0.25"/>
 <tile id="72" probability="0.25"/>
 <tile id="73" probability="0.25"/>
 <tile id="74" probability="0.25"/>
 <tile id="89" probability="0.001"/>
 <wangsets>
  <wangset name="Deep water" type="mixed" tile="89">
   <wangcolor name="Deep water" color="#000080" tile="89" probability="1"/>
   <wangtile tileid="89" wangid="1,1,1,1,1,1,1,1"/>
  </wangset>
  <wangset name="Shallows" type="mixed" tile="40">
   <wangcolor name="Shallows" color="#55aaff" tile="40" probability="1"/>
   <wangtile tileid="40" wangid="1,1,1,1,1,1,1,1"/>
  </wangset>
  <wangset name="Shore" type="mixed" tile="0">
   <wangcolor name="Water" color="#0000aa" tile="0" probability="1"/>
   <wangcolor name="Sand" color="#ffff55" tile="9" probability="1"/>
   <wangtile tileid="0" wangid="1,1,1,1,1,1,1,1"/>
   <wangtile tileid="89" wangid="1,1,1,1,1,1,1,1"/>
   <wangtile tileid="40" wangid="1,1,1,1,1,1,1,1"/>
   <wangtile tileid="9" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="2" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="6" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="76" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="77" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="51" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="52" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="86" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="36" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="17" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="84" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="90" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="56" wangid="2,2,2,2,2,2,2,2"/>
   <wangtile tileid="7" wangid="2,1,2,2,2,2,2,2"/>
   <wangtile tileid="8" wangid="1,1,2,2,2,2,2,1"/>
   <wangtile tileid="11" wangid="1,1,1,1,1,2,2,2"/>
   <wangtile tileid="12" wangid="1,1,1,1,1,2,2,2"/>
   <wangtile tileid="13" wangid="1,2,2,2,1,1,1,1"/>
   <wangtile tileid="24" wangid="2,2,1,1,1,1,1,2"/>
   <wangtile tileid="25" wangid="1,1,1,2,2,2,1,1"/>
   <wangtile tileid="26" wangid="1,2,2,2,1,1,1,1"/>
   <wangtile tileid="27" wangid="1,2,2,2,1,1,1,1"/>
   <wangtile tileid="28" wangid="1,2,2,2,1,1,1,1"/>
   <wangtile tileid="33" wangid="1,2,1,1,1,1,1,1"/>
   <wangtile tileid="34" wangid="1,1,1,1,1,1,1,2"/>
   <wangtile tileid="44" wangid="2,2,1,1,1,2,2,2"/>
   <wangtile tileid="45" wangid="2,2,2,2,1,1,1,2"/>
   <wangtile tileid="46" wangid="1,2,2,2,2,2,1,1"/>
   <wangtile tileid="47" wangid="1,1,1,2,2,2,2,2"/>
   <wangtile tileid="53" wangid="2,2,1,1,1,1,1,2"/>
   <wangtile tileid="54" wangid="1,1,1,2,2,2,1,1"/>
   <wangtile tileid="57" wangid="1,1,1,2,2,2,1,1"/>
   <wangtile tileid="58" wangid="2,2,2,2,2,2,2,1"/>
   <wangtile tileid="59" wangid="1,1,1,1,1,2,2,2"/>
   <wangtile tileid="60" wangid="1,1,1,1,1,2,2,2"/>
   <wangtile tileid="61" wangid="1,2,2,2,1,1,1,1"/>
   <wangtile tileid="63" wangid="2,2,1,1,1,1,1,2"/>
   <wangtile tileid="64" wangid="1,1,1,2,2,2,1,1"/>
   <wangtile tileid="65" wangid="1,1,1,1,1,2,1,1"/>
   <wangtile tileid="66" wangid="1,1,1,2,1,1,1,1"/>
   <wangtile tileid="71" wangid="2,2,1,1,1,1,1,2"/>
   <wangtile tileid="72" wangid="2,2,1,1,1,1,1,2"/>
   <wangtile tileid="73" wangid="1,1,1,2,2,2,1,1"/>
   <wangtile tileid="74" wangid="1,1,1,2,2,2,1,1"/>
  </wangset>
  <wangset name="Grass" type="mixed" tile="2">
   <wangcolor name="Grass" color="#00aa00" tile="2" probability="1"/>
   <wangtile tileid="2" wangid="1,1,1,1,1,1,1,1"/>
  </wangset>
 </wangsets>
</tileset>
